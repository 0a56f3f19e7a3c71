#pragma once

#include "components/ExceptionDisplay.h"
#include "platform/StringGrid.h"
#include "wizard/Wizard_Routines.h"

#include <QKeyEvent>
#include <QString>
#include <QStringList>

class QWidget;

// A grid of captions, as the payment and the header-line pages show one: two columns, the fixed
// column 0 numbering the lines, the text in column 1, rows 18 pixels high and one fixed header
// row. Its rows reach the last line read in the current read (the page's binding sees to that).

// The column that shows the captions.
constexpr int CaptionColumn = 1;

// What the two pages' grids differ in.
struct TCaptionGridDesign
{
    QString Name;
    QString FontFamily;
    int RowCount = 2;               // at load, the header row included
    int NumberWidth = 0;            // of column 0
    int TextWidth = 0;              // of column 1, as designed
    bool HorizontalLines = true;    // between the lines
    bool RangeSelect = false;
    bool AlwaysShowEditor = false;
    // As needed, the text column narrowed to the viewport down to what its texts need; otherwise
    // never, the text column as set.
    bool HorizontalScrollBar = true;
    // What a screen reader calls the columns when the header row shows no text.
    QStringList ColumnNames;
};

// The grid, made a child of Page.
TStringGrid *CreateCaptionGrid(QWidget *Page, const TCaptionGridDesign &Design);

// Connects the grid's notifications to the page's handlers: the edit-text
// notification, the editor's opening (the edit mask request) and the key-down notification. The
// grid calls them in the middle of its own work, so nothing they throw gets back to it
// (HandleExceptionsLater).
template <class Page>
void ConnectCaptionGrid(Page *Owner, TStringGrid *Grid,
                        void (Page::*SetEditText)(QObject *Sender, int ACol, int ARow, const QString &Value),
                        void (Page::*GetEditMask)(QObject *Sender, int ACol, int ARow, QString &Value),
                        void (Page::*KeyDown)(QObject *Sender, QKeyEvent *Key))
{
    QObject::connect(Grid, &TStringGrid::EditTextSet, Owner,
                     [Owner, Grid, SetEditText](int Col, int Row, const QString &Text) {
                         HandleExceptionsLater([&] { (Owner->*SetEditText)(Grid, Col, Row, Text); });
                     });
    QObject::connect(Grid, &TStringGrid::EditorRequested, Owner, [Owner, Grid, GetEditMask](int Col, int Row) {
        HandleExceptionsLater([&] {
            QString mask;
            (Owner->*GetEditMask)(Grid, Col, Row, mask);
        });
    });
    QObject::connect(Grid, &TStringGrid::KeyDown, Owner, [Owner, Grid, KeyDown](QKeyEvent *Key) {
        HandleExceptionsLater([&] { (Owner->*KeyDown)(Grid, Key); });
    });
}

// What both pages' edit-mask handlers do: limit the open in-cell editor to the driver's longest
// caption for the grid's lines (0: no limit).
void LimitEditorToCaptionLength(TStringGrid *Grid, int MaxLength);

// The modifier keys held with Key, of those a shortcut counts: Shift, Ctrl, Alt (and Meta).
Qt::KeyboardModifiers ShortcutModifiers(const QKeyEvent *Key);

