/*
 * Stores, looks up and deletes secrets in the desktop's Secret Service through libsecret, or in
 * process memory when that service cannot be used. The first non-legacy operation goes through
 * isPersistent, which probes the service once and fixes the choice for the object's life. After
 * that an operation either goes to memory_ or builds an Attributes table and makes one blocking
 * libsecret call inside withTimeLimit, where a second thread cancels it if it takes too long.
 */
#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/keychain/linux/KeychainModule.h"
#include "platform/keychain/linux/RunMemoryKeychain.h"

namespace zeto {
namespace {

// A call that has not answered by then is cancelled: a hung peer must not freeze the caller.
constexpr int callTimeLimitMs = 2000;

// With SECRET_SCHEMA_NONE the schema's name takes part in matching, so renaming it would hide
// items stored before. The attribute names must equal the keys that Attributes inserts, and the
// null name ends the list.
const SecretSchema schema = {"app.zetoreader.GenericPassword",
                             SECRET_SCHEMA_NONE,
                             {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                              {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                              {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                             0,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr};

// The lookup attributes of one item; the strings must outlive the table.
class Attributes {
public:
    Attributes(const QByteArray& service, const QByteArray& account)
        : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
        // The table is made without destroy functions and keeps bare pointers: nothing is copied
        // here, and the unref frees no strings.
        g_hash_table_insert(table_, const_cast<char*>("service"),
                            const_cast<char*>(service.constData()));
        g_hash_table_insert(table_, const_cast<char*>("account"),
                            const_cast<char*>(account.constData()));
    }
    ~Attributes() { g_hash_table_unref(table_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* get() const { return table_; }

private:
    GHashTable* table_;
};

// Runs `call` with a cancellable that a watchdog cancels after the time limit.
template <typename Call>
auto withTimeLimit(Call&& call) {
    GCancellable* cancellable = g_cancellable_new();
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // Waiting on `done` rather than on the bare signal covers a spurious wake-up and also a call
    // that ends before this thread starts to wait.
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::milliseconds(callTimeLimitMs), [&] { return done; }))
            g_cancellable_cancel(cancellable);
    });
    // One limit covers everything `call` does. The two requests in unusableReason share it: 1500
    // ms spent on the first leaves about 500 ms for the second.
    auto result = call(cancellable);
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    // The thread uses this function's locals by reference, the cancellable included, so it must
    // end before the unref and the return.
    watchdog.join();
    g_object_unref(cancellable);
    return result;
}

// Why the Secret Service cannot keep secrets, or "" when it can.
QString unusableReason() {
    return withTimeLimit([](GCancellable* c) -> QString {
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, c, &error);
        if (!service) {
            QString why = error ? QString::fromUtf8(error->message) : QStringLiteral("no service");
            g_clear_error(&error);
            return why;
        }
        SecretCollection* collection = secret_collection_for_alias_sync(
            service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, c, &error);
        QString why;
        if (!collection) {
            why =
                error ? QString::fromUtf8(error->message) : QStringLiteral("no default collection");
        } else {
            // A default collection that exists but is locked counts as unusable too, so secrets
            // then go to memory.
            if (secret_collection_get_locked(collection))
                why = QStringLiteral("the keyring is locked");
            g_object_unref(collection);
        }
        g_clear_error(&error);
        g_object_unref(service);
        return why;
    });
}

class SecretServiceKeychain : public Keychain {
public:
    explicit SecretServiceKeychain(void (*warn)(const QString&)) : warn_(warn) {}

    std::optional<QByteArray> read(const QString& service, const QString& account,
                                   KeychainBackend backend) override {
        if (backend == KeychainBackend::legacy)
            return std::nullopt;
        if (!isPersistent())
            return memory_.read(service, account, backend);
        // These are named locals declared before the table because it points into them;
        // temporaries would leave it with dangling pointers.
        const QByteArray s = service.toUtf8(), a = account.toUtf8();
        const Attributes attrs(s, a);
        return withTimeLimit([&](GCancellable* c) -> std::optional<QByteArray> {
            GError* error = nullptr;
            SecretValue* value =
                secret_password_lookupv_binary_sync(&schema, attrs.get(), c, &error);
            g_clear_error(&error);
            if (!value)
                return std::nullopt;
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            // The bytes belong to `value`, so they are copied before the unref. The explicit
            // length keeps zero bytes inside a secret.
            QByteArray out(bytes, static_cast<qsizetype>(length));
            secret_value_unref(value);
            return out;
        });
    }

    bool write(const QByteArray& value, const QString& service, const QString& account,
               KeychainBackend backend) override {
        if (backend == KeychainBackend::legacy)
            return false;
        if (!isPersistent())
            return memory_.write(value, service, account, backend);
        const QByteArray s = service.toUtf8(), a = account.toUtf8();
        const Attributes attrs(s, a);
        const QByteArray label = "ZetoReader: " + a;
        return withTimeLimit([&](GCancellable* c) {
            GError* error = nullptr;
            SecretValue* secret = secret_value_new(value.constData(), value.size(), "text/plain");
            // Storing with attributes that match an existing item updates it, so a second write
            // for the same service and account replaces the first.
            const gboolean ok =
                secret_password_storev_binary_sync(&schema, attrs.get(), SECRET_COLLECTION_DEFAULT,
                                                   label.constData(), secret, c, &error);
            secret_value_unref(secret);
            g_clear_error(&error);
            return ok == TRUE;
        });
    }

    void remove(const QString& service, const QString& account, KeychainBackend backend) override {
        if (backend == KeychainBackend::legacy)
            return;
        if (!isPersistent())
            return memory_.remove(service, account, backend);
        const QByteArray s = service.toUtf8(), a = account.toUtf8();
        const Attributes attrs(s, a);
        withTimeLimit([&](GCancellable* c) {
            GError* error = nullptr;
            secret_password_clearv_sync(&schema, attrs.get(), c, &error);
            g_clear_error(&error);
            // withTimeLimit keeps the result in a variable, which cannot be void, so the lambda
            // returns a dummy value.
            return 0;
        });
    }

    // The service is asked on first use, not when the application starts: the question is a
    // round trip or two on the session bus, and at start nothing needs the answer yet.
    bool isPersistent() const override {
        // Concurrent first callers wait here for the one probe and share its answer, so the
        // warning is given at most once per object.
        std::call_once(probed_, [this] {
            const QString why = unusableReason();
            persistent_ = why.isEmpty();
            if (!persistent_ && warn_) {
                warn_(QStringLiteral("Keychain: no usable Secret Service (%1); secrets are kept in "
                                     "memory for this run and will not survive a relaunch.")
                          .arg(why));
            }
        });
        return persistent_;
    }

private:
    void (*warn_)(const QString&);
    mutable std::once_flag probed_;
    mutable bool persistent_ = false;
    // In use only when the probe failed. The answer stays fixed afterwards, so one object does not
    // split its secrets between here and the service.
    RunMemoryKeychain memory_;
};

}  // namespace
}  // namespace zeto

// C linkage keeps the symbol unmangled, so it can be looked up by name. The new object is not kept
// here: it belongs to the caller. `warn` may be null.
extern "C" ZETO_KEYCHAIN_MODULE_EXPORT zeto::Keychain* zetoKeychainOpen(
    void (*warn)(const QString&)) {
    return new zeto::SecretServiceKeychain(warn);
}
