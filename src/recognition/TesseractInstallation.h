#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Where the tesseract program and its language data are found.
namespace zeto {

struct TesseractInstallation {
    // The application's own "tesseract" resource folder, if it has one.
    std::optional<QString> resourceFolder;
    // Install locations tried in order after the application's own copy.
    QStringList fixedLocations;
    QString whichProgram;

    // The application's copy first, then Linuxbrew's, /usr/local's, /opt/local's and the
    // distribution's program, then the command search.
    static TesseractInstallation standard();

    std::optional<QString> resourceTesseractPath() const;
    std::optional<QString> resourceTessdataPath() const;
    std::optional<QString> whichTesseract() const;

    struct Found {
        QString binaryPath;
        std::optional<QString> tessdataDir;
    };
    // The program to use and its data folder (none: the program's own); none without a program.
    std::optional<Found> find() const;
};

// The language codes of a program's data: the folder's ".traineddata" files, else what the
// program lists.
QSet<QString> installedTesseractLanguages(const QString& binaryPath,
                                          const std::optional<QString>& tessdataDir);

// The codes and the folder they are in: the given one, else the one the program's list names in
// its heading (none when the heading names no folder that exists).
struct TesseractLanguages {
    QSet<QString> codes;
    std::optional<QString> dataFolder;
};
TesseractLanguages listTesseractLanguages(const QString& binaryPath,
                                          const std::optional<QString>& tessdataDir);

// Whether a program with Hebrew and English data can be used; logs nothing.
bool isHebrewOCRAvailable(const TesseractInstallation& installation);
bool isHebrewOCRAvailable();

}  // namespace zeto
