/*
 * Drives the real file dialogs and three-way message box of TDialogs as a user would. Each call to
 * TDialogs blocks in a modal event loop, so every test first arms a repeating timer. The timer
 * fires inside that loop, finds the dialog once it is visible and answers it by choosing a filter,
 * typing a name, clicking a button or pressing Escape. The test then checks what the blocking call
 * returned.
 */
#include "app/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs Answer on the file dialog once it is open.
void WhenDialogOpens(std::function<void(QFileDialog&)> Answer) {
    // The timer has no parent and is made before the blocking call, so it ticks inside the
    // dialog's own event loop; deleteLater frees it after the one answer, and if no file dialog
    // ever shows, it keeps polling every 10 ms.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Answer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // A dialog that exists but is not shown yet is skipped, so Answer only ever runs on a
            // dialog the user could see.
            if (dialog && dialog->isVisible()) {
                // Stopping before Answer runs keeps it to exactly one call, even though Answer
                // closes the dialog and more ticks may already be queued.
                timer->stop();
                timer->deleteLater();
                Answer(*dialog);
                return;
            }
        }
    });
    timer->start();
}

// Chooses the filter in the dialog's own combo box with the signals a user's choice sends, then
// types the name.
void ChooseFilterAndName(QFileDialog& Dialog, int Filter, const QString& Name) {
    auto* types = Dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    // Filter counts from one and the combo box from zero, so Filter 5 selects row 4;
    // setCurrentIndex alone emits neither activated nor textActivated, which the dialog needs to
    // switch its filter.
    types->setCurrentIndex(Filter - 1);
    emit types->activated(Filter - 1);
    emit types->textActivated(types->currentText());
    auto* name = Dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(Name);
    // accept is called through the meta-object as a slot, so the dialog completes as it would
    // after the Save button.
    QMetaObject::invokeMethod(&Dialog, "accept");
}

TEST(Dialogs, PictureDialogGivesTheFilterIndexAndItsExtension) {
    QTemporaryDir dir;
    QWidget owner;
    TDialogs dialogs;
    struct Case {
        int Filter;
        const char* Typed;
        const char* Saved;
    };
    const Case cases[] = {
        {1, "one.jpg", "one.jpg"}, {5, "two", "two.png"}, {3, "three", "three.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // This must come before SavePicture, which does not return until the dialog is closed.
        WhenDialogOpens(
            [&](QFileDialog& d) { ChooseFilterAndName(d, c.Filter, dir.filePath(c.Typed)); });
        const auto choice = dialogs.SavePicture(owner);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->second, c.Filter);
        EXPECT_EQ(choice->first.toStdString(), dir.filePath(c.Saved).toStdString());
    }
}

TEST(Dialogs, ListDialogsStartWithAllFilesAndReturnTheNames) {
    QTemporaryDir dir;
    QWidget owner;
    TDialogs dialogs;
    WhenDialogOpens([&](QFileDialog& d) {
        EXPECT_EQ(d.nameFilters(), (QStringList{QStringLiteral("Все файлы (*)"),
                                                QStringLiteral("Ini-файлы (*.ini)")}));
        EXPECT_EQ(d.selectedNameFilter(), QStringLiteral("Все файлы (*)"));
        EXPECT_EQ(d.fileMode(), QFileDialog::AnyFile);
        d.findChild<QLineEdit*>("fileNameEdit")->setText(dir.filePath("list"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    // Even with the all-files filter selected, the bare name list comes back as list.ini.
    EXPECT_EQ(dialogs.SaveListFile(owner), dir.filePath("list.ini"));
    WhenDialogOpens([&](QFileDialog& d) {
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFiles);
        d.reject();
    });
    // Rejecting the open dialog yields an empty list rather than an error.
    EXPECT_TRUE(dialogs.OpenListFiles(owner).isEmpty());
}

TEST(Dialogs, ThreeWayQuestionHasDaNetOtmenaAndEscapeCancels) {
    QWidget owner;
    TDialogs dialogs;
    struct Case {
        const char* Button; // none: Escape
        TAnswer Answer;
    };
    const Case cases[] = {{"Да", anYes}, {"Нет", anNo}, {"Отмена", anCancel}, {nullptr, anCancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button ? c.Button : "Escape");
        QStringList buttons;
        QString text;
        auto* timer = new QTimer;
        timer->setInterval(10);
        // Capturing by reference is sound because the lambda only runs during YesNoCancel, while
        // buttons, text and c are still alive.
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            text = box->text();
            QPushButton* chosen = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (c.Button && b->text() == QString::fromUtf8(c.Button))
                    chosen = qobject_cast<QPushButton*>(b);
            }
            // A case with no button name, or a name no button has, falls back to Escape, which
            // must map to anCancel.
            if (c.Button && chosen)
                chosen->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        timer->start();
        EXPECT_EQ(dialogs.YesNoCancel(owner, QStringLiteral("Curvana"), QStringLiteral("Вопрос?")),
                  c.Answer);
        EXPECT_EQ(text, QStringLiteral("Вопрос?"));
        // Sorting makes the check independent of the order in which the box lists its buttons.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"),
                                        QStringLiteral("Отмена")}));
    }
}

} // namespace
