/*
 * Implements the program's dialogs with Qt's own: file dialogs for function lists and pictures
 * (all set up by one helper), the colour dialog, message boxes and the one-line input box. Each
 * method runs its dialog modally and turns a cancel into an empty result: no value, an empty list,
 * false or anCancel. Callers therefore test the result and never need to catch anything. File
 * dialogs open in the process's current folder with their first filter chosen.
 */
#include "app/Dialogs.h"

#include "widgets/InputBox.h"

#include "app/ListFileCommands.h"
#include "app/model/PictureMenuState.h"
#include "platform/qt/SystemColors.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A file dialog in the current folder with the first of its filters chosen. Saving dialogs ask
// before replacing an existing file (Qt's default).
void Prepare(QFileDialog& Dialog, const QStringList& Filters, const QString& Suffix,
             QFileDialog::AcceptMode Mode) {
    Dialog.setAcceptMode(Mode);
    Dialog.setDirectory(QDir::currentPath());
    Dialog.setNameFilters(Filters);
    // The filter list must hold at least one entry, since first() is taken without a check.
    Dialog.selectNameFilter(Filters.first());
    Dialog.setDefaultSuffix(Suffix);
}

} // namespace

std::optional<QString> TDialogs::InputBox(const QString& Caption, const QString& Prompt,
                                          const QString& Default) {
    QString text = Default;
    // The box edits the copy in place, starting from Default. Its owner is whatever window is
    // active, as no owner is passed in.
    if (!InputQuery(Caption, Prompt, text, QApplication::activeWindow())) return std::nullopt;
    return text;
}

std::optional<TColor> TDialogs::PickColor(QWidget& Owner, TColor Initial) {
    // CanvasRgb turns the program's colour into the RGB that Qt takes, and ColorValueOf turns the
    // result back. getColor reports a cancel as an invalid colour.
    const QColor color = QColorDialog::getColor(QColor::fromRgb(CanvasRgb(Initial)), &Owner);
    if (!color.isValid()) return std::nullopt;
    return ColorValueOf(color.rgb());
}

QStringList TDialogs::OpenListFiles(QWidget& Owner) {
    QFileDialog dialog(&Owner);
    Prepare(dialog, ListFileFilters(), QStringLiteral("ini"), QFileDialog::AcceptOpen);
    // ExistingFiles lets several existing files be chosen at once; a cancel gives an empty list.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

std::optional<QString> TDialogs::SaveListFile(QWidget& Owner) {
    QFileDialog dialog(&Owner);
    Prepare(dialog, ListFileFilters(), QStringLiteral("ini"), QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An accepted dialog with no selected file is treated like a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<std::pair<QString, int>> TDialogs::SavePicture(QWidget& Owner) {
    const QStringList filters = PictureFileFilters();
    QFileDialog dialog(&Owner);
    // Picture filters are counted from 1 here, so the first filter's suffix is
    // PictureSuffixOfFilter(1). This matches the index returned below.
    Prepare(dialog, filters, PictureSuffixOfFilter(1), QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the one of the chosen kind.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& Filter) {
            // indexOf counts from 0, so the +1 moves to counting from 1; choosing the second
            // filter asks for PictureSuffixOfFilter(2).
            dialog.setDefaultSuffix(PictureSuffixOfFilter(filters.indexOf(Filter) + 1));
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The filter chosen when the dialog closes gives the kind, with the same +1: the third filter
    // returns 3.
    return std::make_pair(dialog.selectedFiles().first(),
                          filters.indexOf(dialog.selectedNameFilter()) + 1);
}

bool TDialogs::Confirm(QWidget& Owner, const QString& Caption, const QString& Text) {
    // Any result but Yes, including a box closed without an answer, gives false.
    return QMessageBox::question(&Owner, Caption, Text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TDialogs::Inform(QWidget& Owner, const QString& Caption, const QString& Text) {
    QMessageBox::information(&Owner, Caption, Text);
}

TAnswer TDialogs::YesNoCancel(QWidget& Owner, const QString& Caption, const QString& Text) {
    QMessageBox box(QMessageBox::Question, Caption, Text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &Owner);
    // The texts do not depend on Qt's translations being installed.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Enter picks Да; Escape and the title bar's close both give Отмена.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return anYes;
    case QMessageBox::No:
        return anNo;
    // Every other result, including the escape button's, counts as Отмена.
    default:
        return anCancel;
    }
}
