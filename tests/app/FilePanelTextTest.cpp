// The open and save panels' filter and file name: the panel still filters by its patterns, and a
// right-to-left panel shows the filter and the typed path in their left-to-right order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGlyphRun>
#include <QLineEdit>
#include <QTextLayout>

#include "app/FilePanelText.h"
#include "support/InterfaceLanguage.h"

using namespace zeto;

namespace {

// Where the glyph of the character at `index` stands on a right-to-left line.
qreal shownAt(const QString& text, qsizetype index) {
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns(int(index), 1);
    return runs.isEmpty() ? -1 : runs.first().boundingRect().left();
}

TEST(FilePanelText, TheFilterFiltersByItsPatternsAndReadsLeftToRightInARightToLeftPanel) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    const QString filter =
        filePanelFilter(QStringLiteral("PDF, EPUB, DOCX"),
                        {QStringLiteral("pdf"), QStringLiteral("epub"), QStringLiteral("docx")});
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setNameFilter(filter);
    auto* model = panel.findChild<QFileSystemModel*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->nameFilters(), (QStringList{QStringLiteral("*.pdf"), QStringLiteral("*.epub"),
                                                 QStringLiteral("*.docx")}));
    auto* types = panel.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_TRUE(types);
    const QString shown = types->currentText();
    ASSERT_EQ(shown, filter);
    // Left to right on screen: "PDF" before the patterns, "*.pdf" before "*.docx", and the
    // pattern's star before its extension (the fault showed "pdf *.epub *.docx.*").
    const qsizetype first = shown.indexOf(QStringLiteral("*.pdf"));
    const qsizetype last = shown.indexOf(QStringLiteral("*.docx"));
    EXPECT_LT(shownAt(shown, shown.indexOf(QStringLiteral("PDF"))), shownAt(shown, first));
    EXPECT_LT(shownAt(shown, first), shownAt(shown, first + 2));
    EXPECT_LT(shownAt(shown, first), shownAt(shown, last));
    EXPECT_LT(shownAt(shown, last), shownAt(shown, shown.size() - 1));
}

TEST(FilePanelText, AFileNameAndTheFolderPathRunLeftToRightInARightToLeftPanel) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog);
    setPathsLeftToRight(panel);
    EXPECT_EQ(panel.layoutDirection(), Qt::RightToLeft);
    auto* name = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->layoutDirection(), Qt::LeftToRight);
    // The folder path above the list ("/home/dana/Documents", not "Documents/dana/home/").
    auto* folder = panel.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->layoutDirection(), Qt::LeftToRight);
}

}  // namespace
