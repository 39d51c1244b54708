#pragma once
#include <QFont>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zeto {

// The application's own font files ("Fonts" among its resources), registered for this process.
class BundledFonts {
public:
    struct Face {
        QString file;
        QString family;
        QString style;
    };
    using DirectoryFinder = std::function<std::optional<QString>()>;

    explicit BundledFonts(DirectoryFinder directory = fontsDirectory);

    // Registers every .otf/.ttf file of the folder (extension in any case); once per instance,
    // also when the first attempt found nothing.
    void registerAll();
    // One of the application's faces at `size` pixels that draws Hebrew letters, or none.
    std::optional<QFont> hebrewCapableFont(double size);

    // The faces read from the files, in file order (also of files that failed to register).
    const QList<Face>& descriptors() const { return descriptors_; }
    // The font-database ids of the files that registered.
    const QList<int>& registeredIds() const { return registeredIds_; }

    static std::optional<QString> fontsDirectory();
    // The process's instance, over fontsDirectory.
    static BundledFonts& shared();

private:
    DirectoryFinder directory_;
    bool registered_ = false;
    QList<Face> descriptors_;
    QList<int> registeredIds_;
};

}  // namespace zeto
