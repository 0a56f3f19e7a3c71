#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file dialogs of the settings exchange. Everything asks through ChooseExchangeFile, so
// that tests can put their own answer in place of the operator's.
enum class TFileDialogKind {
    Save, // any name; an existing file is replaced without a question
    Open, // existing files only
};

// The chosen path, or an empty text when the operator cancelled.
using TFileChooser = std::function<QString(QWidget *Parent, TFileDialogKind Kind)>;

QString ChooseExchangeFile(QWidget *Parent, TFileDialogKind Kind);
// Replaces the chooser; an empty one brings back the file dialog. Returns the previous one.
TFileChooser SetFileChooser(TFileChooser Chooser);
// The file dialog itself: "xch" as the default extension, exchange files and all files.
QString ShowFileDialog(QWidget *Parent, TFileDialogKind Kind);
