#include "platform/crash/FatalSignalHandler.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

// Everything the handler touches is prepared at installation: fixed buffers, no allocation, only
// async-signal-safe calls (open, write, fsync, rename, clock_gettime, backtrace once primed).
// dl_iterate_phdr takes the loader's lock; an alarm bounds the handler in case the crash came from
// inside the loader while it held it.
//
// A thread whose stack overflowed can only run the handler on a stack of its own: every thread
// gets one as it starts (pthread_create is wrapped below, for Qt's, the libraries' and ours).

namespace zeto {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kMaxFrames = 64;
constexpr int kMaxImages = 512;
constexpr int kHandlerSeconds = 5;

char folderPath[4096];
char appName[128];
char bundleIdentifier[256];
char executableName[256];
char kernelRelease[128];
timespec startedAt;
std::atomic<bool> handling{false};
std::atomic<bool> installedOnce{false};
constexpr size_t kAlternateStackBytes = 64 * 1024;
alignas(16) char alternateStack[kAlternateStackBytes];

struct Image {
    uintptr_t start;
    uintptr_t end;
    uintptr_t base;
    char name[256];
};
Image images[kMaxImages];
int imageCount = 0;

void copyBounded(char* to, size_t size, const char* from) {
    size_t n = 0;
    for (; from && from[n] && n + 1 < size; ++n) to[n] = from[n];
    to[n] = 0;
}

const char* baseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/')
            name = p + 1;
    return name;
}

// Writes `value` in decimal into `out` (no terminator); returns the number of digits.
size_t decimal(uint64_t value, char* out) {
    char reversed[24];
    size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (size_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    return n;
}

// Buffered output to one file descriptor.
class Output {
public:
    void open(int fd) {
        fd_ = fd;
        used_ = 0;
        failed_ = false;
    }
    bool failed() const { return failed_; }

    void text(const char* s) { bytes(s, std::strlen(s)); }
    void bytes(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (used_ == sizeof(buffer_))
                flush();
            buffer_[used_++] = s[i];
        }
    }
    // A JSON string: quotes and backslashes escaped, control characters left out.
    void string(const char* s) {
        bytes("\"", 1);
        for (; *s; ++s) {
            const unsigned char c = static_cast<unsigned char>(*s);
            if (c < 0x20)
                continue;
            if (c == '"' || c == '\\')
                bytes("\\", 1);
            bytes(s, 1);
        }
        bytes("\"", 1);
    }
    void number(uint64_t value) {
        char digits[24];
        bytes(digits, decimal(value, digits));
    }
    void flush() {
        size_t done = 0;
        while (done < used_) {
            const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
            if (n <= 0) {
                failed_ = true;
                break;
            }
            done += static_cast<size_t>(n);
        }
        used_ = 0;
    }

private:
    int fd_ = -1;
    char buffer_[4096];
    size_t used_ = 0;
    bool failed_ = false;
};
Output output;

// A name in memory, for the file names (no formatting library in a handler).
class Name {
public:
    void text(const char* s) {
        for (; *s && used_ + 1 < sizeof(path_); ++s) path_[used_++] = *s;
        path_[used_] = 0;
    }
    // `value` in decimal, at least `width` digits (leading zeros).
    void number(uint64_t value, int width = 1) {
        char digits[24];
        const size_t n = decimal(value, digits);
        for (size_t i = n; i < static_cast<size_t>(width); ++i) text("0");
        digits[n] = 0;
        text(digits);
    }
    const char* c_str() const { return path_; }

private:
    char path_[4600] = {};
    size_t used_ = 0;
};

int collectImage(dl_phdr_info* info, size_t, void*) {
    if (imageCount >= kMaxImages)
        return 1;
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD)
            continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        low = start < low ? start : low;
        high = start + segment.p_memsz > high ? start + segment.p_memsz : high;
    }
    if (high == 0)
        return 0;
    Image& image = images[imageCount++];
    image.start = low;
    image.end = high;
    image.base = info->dlpi_addr;
    const char* name =
        info->dlpi_name && info->dlpi_name[0] ? baseName(info->dlpi_name) : executableName;
    copyBounded(image.name, sizeof(image.name), name);
    return 0;
}

int imageOf(uintptr_t address) {
    for (int i = 0; i < imageCount; ++i)
        if (address >= images[i].start && address < images[i].end)
            return i;
    return -1;
}

uintptr_t faultingAddress(void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    if (!uc)
        return 0;
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    return 0;
#endif
}

const char* cpuType() {
#if defined(__x86_64__)
    return "X86-64";
#elif defined(__aarch64__)
    return "ARM-64";
#elif defined(__i386__)
    return "X86";
#else
    return "unknown";
#endif
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        default:
            return "UNKNOWN";
    }
}

// The kernel's reason for the signal, by its usual name.
const char* reasonName(int signal, int code) {
    switch (code) {
        case SI_USER:
            return "SI_USER";
        case SI_TKILL:
            return "SI_TKILL";
        case SI_QUEUE:
            return "SI_QUEUE";
        case SI_KERNEL:
            return "SI_KERNEL";
        default:
            break;
    }
    if (signal == SIGSEGV)
        return code == SEGV_MAPERR ? "SEGV_MAPERR" : code == SEGV_ACCERR ? "SEGV_ACCERR" : "SEGV";
    if (signal == SIGBUS)
        return code == BUS_ADRALN ? "BUS_ADRALN" : code == BUS_ADRERR ? "BUS_ADRERR" : "BUS";
    if (signal == SIGFPE)
        return code == FPE_INTDIV ? "FPE_INTDIV" : code == FPE_FLTDIV ? "FPE_FLTDIV" : "FPE";
    if (signal == SIGILL)
        return code == ILL_ILLOPC ? "ILL_ILLOPC" : code == ILL_ILLOPN ? "ILL_ILLOPN" : "ILL";
    return "UNKNOWN";
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilDate(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int64_t>(yoe) + era * 400 + (*month <= 2 ? 1 : 0);
}

void writeReport(int signal, const siginfo_t* info, void* context, const timespec& now) {
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    const uintptr_t pc = faultingAddress(context);
    // The handler's own frames come first; the faulting instruction starts the report.
    int first = -1;
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<uintptr_t>(frames[i]) == pc) {
            first = i;
            break;
        }
    uintptr_t addresses[kMaxFrames + 1];
    int used = 0;
    if (first < 0 && pc)
        addresses[used++] = pc;
    for (int i = first < 0 ? (count > 2 ? 2 : count) : first; i < count; ++i)
        addresses[used++] = reinterpret_cast<uintptr_t>(frames[i]);

    imageCount = 0;
    dl_iterate_phdr(collectImage, nullptr);

    const int64_t seconds = now.tv_sec;
    int64_t year;
    unsigned month, day;
    civilDate(seconds / 86400, &year, &month, &day);
    const int64_t inDay = seconds % 86400;
    Name stamp;
    stamp.text(appName);
    stamp.text("-");
    stamp.number(static_cast<uint64_t>(year), 4);
    stamp.text("-");
    stamp.number(month, 2);
    stamp.text("-");
    stamp.number(day, 2);
    stamp.text("-");
    stamp.number(static_cast<uint64_t>(inDay / 3600), 2);
    stamp.number(static_cast<uint64_t>(inDay / 60 % 60), 2);
    stamp.number(static_cast<uint64_t>(inDay % 60), 2);
    stamp.text("-");
    stamp.number(static_cast<uint64_t>(::getpid()));
    Name partial;
    partial.text(folderPath);
    partial.text("/.");
    partial.text(stamp.c_str());
    partial.text(".ips.part");
    Name complete;
    complete.text(folderPath);
    complete.text("/");
    complete.text(stamp.c_str());
    complete.text(".ips");

    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    output.open(fd);
    output.text("{\"app_name\":");
    output.string(appName);
    output.text(",\"name\":");
    output.string(appName);
    output.text(",\"bundleID\":");
    output.string(bundleIdentifier);
    output.text(",\"bug_type\":\"309\",\"timestamp\":");
    output.number(static_cast<uint64_t>(seconds));
    output.text("}\n{\"uptime\":");
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    output.number(static_cast<uint64_t>(monotonic.tv_sec - startedAt.tv_sec));
    output.text(",\"cpuType\":");
    output.string(cpuType());
    output.text(",\"osVersion\":{\"build\":");
    output.string(kernelRelease);
    output.text("},\"exception\":{\"type\":");
    output.string(reasonName(signal, info ? info->si_code : 0));
    output.text(",\"signal\":");
    output.string(signalName(signal));
    output.text("},\"faultingThread\":0,\"threads\":[{\"triggered\":true,\"frames\":[");
    for (int i = 0; i < used; ++i) {
        output.text(i ? ",{" : "{");
        const int image = imageOf(addresses[i]);
        if (image >= 0) {
            output.text("\"imageIndex\":");
            output.number(static_cast<uint64_t>(image));
            output.text(",\"imageOffset\":");
            output.number(addresses[i] - images[image].base);
        } else {
            output.text("\"imageOffset\":");
            output.number(addresses[i]);
        }
        output.text("}");
    }
    output.text("]}],\"usedImages\":[");
    for (int i = 0; i < imageCount; ++i) {
        output.text(i ? ",{\"name\":" : "{\"name\":");
        output.string(images[i].name);
        output.text("}");
    }
    output.text("]}\n");
    output.flush();
    const bool written = !output.failed() && ::fsync(fd) == 0;
    ::close(fd);
    if (written)
        ::rename(partial.c_str(), complete.c_str());
    else
        ::unlink(partial.c_str());
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
    if (handling.exchange(true)) {
        // Another thread is writing the report: this one waits for the end it brings (or for the
        // alarm's), so that its own fault does not end the process before the report is whole.
        for (;;) ::pause();
    }
    alarm(kHandlerSeconds);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    writeReport(signal, info, context, now);
    // The signal, blocked until we return, then ends the process as it would have without us (a
    // synchronous fault would also recur on return).
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

// The stack a thread's handler runs on, made when the thread starts and freed when it ends.
struct ThreadStack {
    void* memory = nullptr;
};
pthread_key_t threadStackKey;

void releaseThreadStack(void* value) {
    auto* stack = static_cast<ThreadStack*>(value);
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(stack->memory, kAlternateStackBytes);
    delete stack;
}

void giveThreadAStack() {
    if (!installedOnce.load(std::memory_order_acquire))
        return;
    void* memory = ::mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAlternateStackBytes;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, kAlternateStackBytes);
        return;
    }
    ::pthread_setspecific(threadStackKey, new ThreadStack{memory});
}

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
};

void* startWithStack(void* value) {
    const ThreadStart start = *static_cast<ThreadStart*>(value);
    delete static_cast<ThreadStart*>(value);
    giveThreadAStack();
    return start.routine(start.argument);
}

}  // namespace

QStringList fatalSignalReportNames(FatalSignalReportMember member) {
    QStringList names;
    const auto add = [&names](const char* name) {
        if (!names.contains(QLatin1String(name)))
            names.append(QLatin1String(name));
    };
    switch (member) {
        case FatalSignalReportMember::exceptionType:
            // Past the shared codes, each signal's codes are small numbers; 99 is any other.
            for (int signal : {0, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
                for (int code :
                     {int(SI_USER), int(SI_TKILL), int(SI_QUEUE), int(SI_KERNEL), 1, 2, 3, 99})
                    add(reasonName(signal, code));
            break;
        case FatalSignalReportMember::signal:
            for (int signal : {0, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
                add(signalName(signal));
            break;
        case FatalSignalReportMember::cpuType:
            // A report may come from a run of another build on a shared home.
            for (const char* name : {"X86-64", "ARM-64", "X86", "unknown"}) add(name);
            break;
    }
    return names;
}

bool installFatalSignalHandler(const QString& folder, const QByteArray& name,
                               const QByteArray& bundle) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(folder));
    if (static_cast<size_t>(encoded.size()) >= sizeof(folderPath))
        return false;
    ::chmod(encoded.constData(), S_IRWXU);
    copyBounded(folderPath, sizeof(folderPath), encoded.constData());
    copyBounded(appName, sizeof(appName), name.constData());
    copyBounded(bundleIdentifier, sizeof(bundleIdentifier), bundle.constData());

    static bool installed = false;
    if (installed)
        return true;
    installed = true;
    utsname system{};
    if (::uname(&system) == 0)
        copyBounded(kernelRelease, sizeof(kernelRelease), system.release);
    char exe[4096];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    exe[length > 0 ? length : 0] = 0;
    copyBounded(executableName, sizeof(executableName), length > 0 ? baseName(exe) : "main");
    clock_gettime(CLOCK_MONOTONIC, &startedAt);
    // The first backtrace loads the unwinder; that must not happen inside the handler.
    void* prime[2];
    backtrace(prime, 2);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);
    ::pthread_key_create(&threadStackKey, releaseThreadStack);
    installedOnce.store(true, std::memory_order_release);
    // Installed for good: a second thread's fault must meet the handler too, not the default.
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int signal : kSignals) ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

}  // namespace zeto

// Every thread of the process starts through here, so that each one has a stack to report an
// overflow from. Threads that exist before the handler is installed keep none.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    if (!create)
        return EAGAIN;
    auto* start = new (std::nothrow) zeto::ThreadStart{routine, argument};
    if (!start)
        return create(thread, attributes, routine, argument);
    const int result = create(thread, attributes, zeto::startWithStack, start);
    if (result != 0)
        delete start;
    return result;
}
