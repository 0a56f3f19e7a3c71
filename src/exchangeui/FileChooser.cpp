#include "exchangeui/FileChooser.h"

#include <QFileDialog>

namespace {

TFileChooser &CurrentChooser()
{
    static TFileChooser chooser;
    return chooser;
}

} // namespace

QString ShowFileDialog(QWidget *Parent, TFileDialogKind Kind)
{
    QFileDialog dialog(Parent);
    dialog.setObjectName(Kind == TFileDialogKind::Save ? QStringLiteral("ExportFileDialog")
                                                       : QStringLiteral("ImportFileDialog"));
    dialog.setDefaultSuffix(QStringLiteral("xch"));
    dialog.setNameFilters({QStringLiteral("Файлы импорта/экспорта (*.xch)"), QStringLiteral("Все файлы (*)")});
    if (Kind == TFileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString ChooseExchangeFile(QWidget *Parent, TFileDialogKind Kind)
{
    const TFileChooser &chooser = CurrentChooser();
    return chooser ? chooser(Parent, Kind) : ShowFileDialog(Parent, Kind);
}

TFileChooser SetFileChooser(TFileChooser Chooser)
{
    TFileChooser previous = std::move(CurrentChooser());
    CurrentChooser() = std::move(Chooser);
    return previous;
}
