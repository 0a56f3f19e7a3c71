// Times opening the dialog on the emulated device up to the first paint of its read tab, against
// a plain Qt copy of its widgets and against the same pages unread; the first opening as an
// operator meets it, a whole fresh process from its exec to that paint, against a bare Qt program
// with the same widgets; closing it, with the saving of the active tab; one late-bound driver
// member use through DriverAccess; and what the uses of a tab's reading spend beyond uses of
// members found beforehand.
#include "BenchFigures.h"
#include "FirstPaint.h"
#include "FpEmulator.h"
#include "driver/DriverAccess.h"
#include "models/Wizard_Models_FR106.h"
#include "pages/Wizard_ClisheProp.h"
#include "pages/Wizard_CommonSP.h"
#include "pages/Wizard_PaymentsProp.h"
#include "platform/Panel.h"
#include "wizard/QalRegistry.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int WarmUps = 3;
constexpr int Repetitions = 41;
constexpr int CallsPerRun = 20000;
constexpr int CallRuns = 9;
// The first opening: pairs of fresh processes per tab, after pairs left out that bring the
// programs' files into the page cache.
constexpr int FirstOpeningPairs = 51;
constexpr int FirstOpeningWarmUps = 2;
constexpr double FirstOpeningGoal = 1.15;
// The largest allowed ratio of the dialog's median open time to that of its plain Qt copy.
constexpr double Goal = 1.3;

// Object names of the sheets by tab index. TFirstSheetPaint recognises a sheet by this name alone;
// were it to match no painted widget, nothing would close the dialog and its event loop would go
// on waiting.
const char *const SheetNames[] = {"TSCommon", "TSRasresh", "TSCaptions"};
// Same order as SheetNames, as one tab index is used for both.
const char *const TabCaptions[] = {"Основные", "Оплата", "Клише/реклама"};

// Works on its own copy, so the caller's values keep their order. Values must hold at least one
// number. An even count averages the two middle ones: 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

void Print(const QString &Line)
{
    // Flushed after each line, so that results appear as they are found and are not lost if a
    // later step aborts.
    std::printf("%s\n", Line.toUtf8().constData());
    std::fflush(stdout);
}

// The same widgets as the model's dialog: a page control with its three sheets, the two host
// panels and the five buttons, the three pages embedded as the dialog embeds them, but nothing
// read and no tab saved. It is a main form only because the common page asks the driver for
// the model while it is made.
class TBareDialog : public TCustomWizardMainForm
{
public:
    TBareDialog(int Tab, const QVariant &DriverObject)
    {
        setObjectName(QStringLiteral("BareDialog"));
        // Has to be set before the pages are embedded further down, because the common page
        // already uses it while it is constructed.
        Driver = DriverObject;
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setWindowTitle(QStringLiteral("Параметры оборудования"));
        setFixedSize(412, 434);
        // A button first: a main form whose first child is no page control keeps no tab.
        std::vector<QPushButton *> buttons;
        for (const char *caption : {"Экспорт", "Импорт", "OK", "Отмена", "Применить"})
            buttons.push_back(new QPushButton(QString::fromUtf8(caption), this));
        auto *pages = new QTabWidget(this);
        pages->setGeometry(0, 0, 412, 393);
        pages->setUsesScrollButtons(false);
        // The sheets are made without a parent; addTab hands them over to the page control, which
        // then owns them.
        QWidget *sheets[3];
        for (int i = 0; i < 3; ++i) {
            sheets[i] = new QWidget;
            sheets[i]->setObjectName(QString::fromLatin1(SheetNames[i]));
            pages->addTab(sheets[i], QString::fromUtf8(TabCaptions[i]));
        }
        // The layout without margins keeps the panel as large as its sheet, whatever size the page
        // control gives it.
        const auto hostPanel = [](QWidget *Sheet) {
            auto *panel = new TPanel(Sheet);
            auto *layout = new QVBoxLayout(Sheet);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(panel);
            return panel;
        };
        // Only the first and the third sheet get a host panel; the payments page is embedded
        // straight into the second sheet.
        TPanel *common = hostPanel(sheets[0]);
        TPanel *clishe = hostPanel(sheets[2]);
        int left = 4;
        for (QPushButton *button : buttons) {
            button->setAutoDefault(false);
            button->setGeometry(left, 402, 68, 25);
            // The step after the second button is wider and parts the first two from the other
            // three: left runs 4, 76, 196, 268, 340. The last button ends at 408 of the 412
            // pixels.
            left += left == 76 ? 120 : 72;
        }
        setFont(QApplication::font());
        TCustomWizardForm::CreateEmbedded<TfrmWizard_CommonSP>(common, TAlign::Top);
        TCustomWizardForm::CreateEmbedded<TfrmWizard_PaymentsProp>(sheets[1], TAlign::Client, true);
        TCustomWizardForm::CreateEmbedded<TfrmWizard_ClisheProp>(clishe, TAlign::Client, 69, 10);
        // The sheet the watcher waits for must be the current one, or it is never painted.
        pages->setCurrentIndex(Tab);
        // Done after the three pages are embedded and before the dialog is shown, so that showing
        // it starts no reading.
        for (TCustomWizardForm *page : Pages())
            page->NeedsRead = false;
    }
};

// A copy of a dialog's widget tree in plain Qt widgets: each widget becomes the nearest Qt class
// of its kind (a grid a QTableWidget, a number edit a QLineEdit, a panel a QFrame, a painted
// button a QWidget) with the geometry, font, state and contents it had, laid out as it was. The
// description is taken outside the timing; only making the copy is timed.
struct TWidgetCopy
{
    // Widget is also the fallback for a class that Of does not recognise; such a widget is copied
    // with its geometry and state but without contents of its own.
    enum class TKind { Widget, Frame, Label, Button, CheckBox, LineEdit, ComboBox, Table, Tabs };
    TKind Kind = TKind::Widget;
    QString Name;
    QRect Geometry;
    // Filled only when the widget had a font set on itself; otherwise the copy inherits one from
    // its parent, as the source did.
    std::optional<QFont> Font;
    bool Hidden = false;
    // The widget's own disabling, not one it has from a disabled parent.
    bool Disabled = false;
    QString Text;
    bool Checked = false;
    bool ReadOnly = false;
    QLineEdit::EchoMode Echo = QLineEdit::Normal;
    Qt::LayoutDirection Direction = Qt::LeftToRight;
    Qt::Alignment Alignment;
    QFrame::Shape Shape = QFrame::NoFrame;
    QStringList Items;
    int Current = -1;
    // A table: its cells row by row, the fixed ones without flags.
    int Rows = 0;
    int Cols = 0;
    QList<int> ColWidths;
    int RowHeight = 0;
    int HeaderHeight = 0;
    bool HeaderShown = true;
    bool ShowGrid = true;
    Qt::ScrollBarPolicy HorizontalBar = Qt::ScrollBarAsNeeded;
    QStringList Headers;
    QList<QStringList> Cells;
    // Parallel to Cells, with the same row and column indexes; true marks a cell without any
    // flags.
    QList<QList<bool>> Inert;
    std::vector<TWidgetCopy> Children; // a page control's: its sheets, with Items their captions

    // Describes Widget and, by recursion, what is inside it. The order of the tests matters:
    // QTableWidget and QLabel are QFrames too, so they are asked for before QFrame. Page controls,
    // tables and combo boxes return early, because their child widgets are parts that Qt builds
    // again by itself in the copy.
    static TWidgetCopy Of(const QWidget *Widget)
    {
        TWidgetCopy copy;
        copy.Name = Widget->objectName();
        copy.Geometry = Widget->geometry();
        if (Widget->testAttribute(Qt::WA_SetFont))
            copy.Font = Widget->font();
        copy.Hidden = Widget->isHidden();
        copy.Disabled = Widget->testAttribute(Qt::WA_ForceDisabled);
        copy.Direction = Widget->layoutDirection();
        bool inner = true; // whether its children are ours rather than Qt's own parts
        if (const auto *tabs = qobject_cast<const QTabWidget *>(Widget)) {
            copy.Kind = TKind::Tabs;
            // Sheets are taken by index and not from the child list, where Qt keeps the tab bar
            // and the page stack. Items and Children thus stay in step, which Make relies on.
            for (int i = 0; i < tabs->count(); ++i) {
                copy.Items.append(tabs->tabText(i));
                copy.Children.push_back(Of(tabs->widget(i)));
            }
            copy.Current = tabs->currentIndex();
            return copy;
        }
        if (const auto *table = qobject_cast<const QTableWidget *>(Widget)) {
            copy.Kind = TKind::Table;
            copy.Rows = table->rowCount();
            copy.Cols = table->columnCount();
            for (int c = 0; c < copy.Cols; ++c) {
                copy.ColWidths.append(table->columnWidth(c));
                const QTableWidgetItem *header = table->horizontalHeaderItem(c);
                // A column without a header item, like a cell without an item below, is recorded
                // as empty text.
                copy.Headers.append(header ? header->text() : QString());
            }
            for (int r = 0; r < copy.Rows; ++r) {
                QStringList row;
                QList<bool> inert;
                for (int c = 0; c < copy.Cols; ++c) {
                    const QTableWidgetItem *item = table->item(r, c);
                    row.append(item ? item->text() : QString());
                    // Only a cell whose flags are all cleared counts as inert; one that is merely
                    // read-only does not, and gets default flags in the copy.
                    inert.append(item && item->flags() == Qt::NoItemFlags);
                }
                copy.Cells.append(row);
                copy.Inert.append(inert);
            }
            // One height serves all rows; rows resized one by one are not recorded.
            copy.RowHeight = table->verticalHeader()->defaultSectionSize();
            copy.HeaderHeight = table->horizontalHeader()->height();
            // isHidden tells whether the header itself was hidden, and so stays right when the
            // whole table is not visible because another tab is in front.
            copy.HeaderShown = !table->horizontalHeader()->isHidden();
            copy.ShowGrid = table->showGrid();
            copy.HorizontalBar = table->horizontalScrollBarPolicy();
            return copy;
        }
        if (const auto *combo = qobject_cast<const QComboBox *>(Widget)) {
            copy.Kind = TKind::ComboBox;
            for (int i = 0; i < combo->count(); ++i)
                copy.Items.append(combo->itemText(i));
            copy.Current = combo->currentIndex();
            return copy;
        }
        if (const auto *edit = qobject_cast<const QLineEdit *>(Widget)) {
            copy.Kind = TKind::LineEdit;
            copy.Text = edit->text();
            copy.Echo = edit->echoMode();
            copy.ReadOnly = edit->isReadOnly();
            copy.Alignment = edit->alignment();
        } else if (const auto *box = qobject_cast<const QCheckBox *>(Widget)) {
            copy.Kind = TKind::CheckBox;
            copy.Text = box->text();
            copy.Checked = box->isChecked();
        } else if (const auto *button = qobject_cast<const QPushButton *>(Widget)) {
            copy.Kind = TKind::Button;
            copy.Text = button->text();
        } else if (const auto *label = qobject_cast<const QLabel *>(Widget)) {
            copy.Kind = TKind::Label;
            copy.Text = label->text();
            copy.Alignment = label->alignment();
        } else if (const auto *frame = qobject_cast<const QFrame *>(Widget)) {
            copy.Kind = TKind::Frame;
            copy.Shape = frame->frameShape();
        } else if (qobject_cast<const QAbstractScrollArea *>(Widget)) {
            inner = false;
        }
        if (inner) {
            for (const QObject *child : Widget->children()) {
                const auto *widget = qobject_cast<const QWidget *>(child);
                // A child that is a window of its own, such as a popup or a dialog, is no part of
                // the layout and is left out. Children are kept in their list order, which is also
                // the stacking order, so making them in turn restores which one lies on top.
                if (widget && !widget->isWindow())
                    copy.Children.push_back(Of(widget));
            }
        }
        return copy;
    }

    // Builds the widget with the contents of its kind, then applies the state common to all kinds,
    // then makes the children. Parent owns the result; with a null Parent the caller has to pass
    // it on, as the page control branch does through addTab.
    QWidget *Make(QWidget *Parent) const
    {
        QWidget *widget = nullptr;
        switch (Kind) {
        case TKind::Widget:
            widget = new QWidget(Parent);
            break;
        case TKind::Frame: {
            auto *frame = new QFrame(Parent);
            frame->setFrameShape(Shape);
            widget = frame;
            break;
        }
        case TKind::Label: {
            auto *label = new QLabel(Text, Parent);
            label->setAlignment(Alignment);
            widget = label;
            break;
        }
        case TKind::Button: {
            auto *button = new QPushButton(Text, Parent);
            // Push buttons inside a QDialog are auto-default unless told otherwise, which can
            // change their look and size.
            button->setAutoDefault(false);
            widget = button;
            break;
        }
        case TKind::CheckBox: {
            auto *box = new QCheckBox(Text, Parent);
            box->setChecked(Checked);
            widget = box;
            break;
        }
        case TKind::LineEdit: {
            auto *edit = new QLineEdit(Text, Parent);
            edit->setEchoMode(Echo);
            edit->setReadOnly(ReadOnly);
            edit->setAlignment(Alignment);
            widget = edit;
            break;
        }
        case TKind::ComboBox: {
            auto *combo = new QComboBox(Parent);
            combo->addItems(Items);
            // Needed even for -1: adding items to an empty combo box selects the first, and this
            // takes the selection back.
            combo->setCurrentIndex(Current);
            widget = combo;
            break;
        }
        case TKind::Table: {
            auto *table = new QTableWidget(Rows, Cols, Parent);
            table->verticalHeader()->hide();
            // A hidden vertical header still decides how high the rows are.
            table->verticalHeader()->setDefaultSectionSize(RowHeight);
            table->horizontalHeader()->setFixedHeight(HeaderHeight);
            table->horizontalHeader()->setVisible(HeaderShown);
            table->setShowGrid(ShowGrid);
            table->setHorizontalScrollBarPolicy(HorizontalBar);
            table->setWordWrap(false);
            for (int c = 0; c < Cols; ++c) {
                table->setColumnWidth(c, ColWidths[c]);
                table->setHorizontalHeaderItem(c, new QTableWidgetItem(Headers[c]));
            }
            for (int r = 0; r < Rows; ++r) {
                for (int c = 0; c < Cols; ++c) {
                    auto *item = new QTableWidgetItem(Cells[r][c]);
                    // Other cells keep the default flags of a new item.
                    if (Inert[r][c])
                        item->setFlags(Qt::NoItemFlags);
                    table->setItem(r, c, item);
                }
            }
            widget = table;
            break;
        }
        case TKind::Tabs: {
            auto *tabs = new QTabWidget(Parent);
            tabs->setUsesScrollButtons(false);
            // Each sheet is made without a parent and adopted by addTab. The current index follows
            // only afterwards, as an index without a sheet would be ignored.
            for (size_t i = 0; i < Children.size(); ++i)
                tabs->addTab(Children[i].Make(nullptr), Items[qsizetype(i)]);
            tabs->setCurrentIndex(Current);
            widget = tabs;
            break;
        }
        }
        // More than a label: the sheet names copied here are what lets TFirstSheetPaint find the
        // sheet in a plain copy.
        widget->setObjectName(Name);
        if (Font)
            widget->setFont(*Font);
        widget->setLayoutDirection(Direction);
        widget->setGeometry(Geometry);
        // Disabling reaches the children as well, so a description needs to carry only each
        // widget's own state.
        if (Disabled)
            widget->setEnabled(false);
        if (Hidden)
            widget->hide();
        // The children of a page control are its sheets and were made in the switch; making them
        // here too would double them.
        if (Kind != TKind::Tabs) {
            for (const TWidgetCopy &child : Children)
                child.Make(widget);
        }
        return widget;
    }
};

// A plain QDialog made from the description of a dialog.
class TPlainCopy : public QDialog
{
public:
    // Takes only size, font, title and children from the outermost description. Its Text is the
    // window title, which DescribeReadDialog puts there, since Of records no text for a plain
    // widget. Dialog is read during construction and not kept.
    explicit TPlainCopy(const TWidgetCopy &Dialog)
    {
        setObjectName(QStringLiteral("PlainCopy"));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setWindowTitle(Dialog.Text);
        setFixedSize(Dialog.Geometry.size());
        if (Dialog.Font)
            setFont(*Dialog.Font);
        for (const TWidgetCopy &child : Dialog.Children)
            child.Make(this);
    }
};

// Watches every paint of the application for the first one of a sheet of the given name:
// the sheet is hidden while its pages are read, so that paint is the first of the read tab.
// The event that paints it runs to its end; then the time is taken and the dialog closed.
class TFirstSheetPaint : public QObject
{
public:
    TFirstSheetPaint(const QElapsedTimer &Clock, QString SheetName)
        : TFirstSheetPaint([&Clock] { return Clock.nsecsElapsed(); }, std::move(SheetName))
    {
    }
    // Clock: nanoseconds, on any scale.
    TFirstSheetPaint(std::function<qint64()> Clock, QString SheetName)
        : FClock(std::move(Clock))
        , FSheetName(std::move(SheetName))
    {
        qApp->installEventFilter(this);
    }
    ~TFirstSheetPaint() override { qApp->removeEventFilter(this); }

    // Stays -1 when no matching paint came. The open time then turns out as -0.000001 ms, which
    // the check for a time above zero catches.
    qint64 Painted = -1;     // when the paint had ended
    qint64 CloseStart = -1;  // when the closing began

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Paint || FSeen || Watched->objectName() != FSheetName)
            return false;
        FSeen = true;
        auto *dialog = static_cast<QWidget *>(Watched)->window();
        QMetaObject::invokeMethod(
            this,
            [this, dialog] {
                Painted = FClock();
                CloseStart = FClock();
                qobject_cast<QDialog *>(dialog)->reject();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    const std::function<qint64()> FClock;
    const QString FSheetName;
    bool FSeen = false;
};

// What one opening cost, in the same three parts for the dialog, the bare form and the plain copy,
// so that they can be compared field by field.
struct TTimes
{
    double Open = 0;        // milliseconds, construction to the first paint of the read tab
    double Close = 0;       // milliseconds, the close to the dialog freed
    double Afterwards = 0;  // milliseconds, the next pass of the event loop
};

// Whatever the last close left for the event loop, then the time of one more pass.
double SettleEvents()
{
    // Started before the posted events are sent, so the result covers these as well as the pass
    // after them.
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Tab only picks the sheet to watch. Which tab the dialog opens on comes from the settings, so
// StoreActiveTab must have been called with the same Tab before. WizardShow returns after the
// watcher has closed the dialog.
TTimes OpenWizard(FpEmulator &Device, int Tab)
{
    const QFont font = QApplication::font();
    const QVariant driver = QVariant::fromValue<QObject *>(&Device);
    QElapsedTimer clock;
    TFirstSheetPaint paint(clock, QString::fromLatin1(SheetNames[Tab]));
    clock.start();
    WizardShow(false, &font, &driver);
    const qint64 freed = clock.nsecsElapsed();
    TTimes times;
    times.Open = double(paint.Painted) / 1e6;
    times.Close = double(freed - paint.CloseStart) / 1e6;
    times.Afterwards = SettleEvents();
    // Each opening starts with an empty trace, so recorded uses do not pile up from round to
    // round.
    Device.clearTrace();
    return times;
}

// Measured as in OpenWizard, but Tab goes to the form directly and no stored setting is needed.
TTimes OpenBare(FpEmulator &Device, int Tab)
{
    const QVariant driver = QVariant::fromValue<QObject *>(&Device);
    QElapsedTimer clock;
    TFirstSheetPaint paint(clock, QString::fromLatin1(SheetNames[Tab]));
    // The block puts construction, exec and destruction between the two clock readings: leaving it
    // frees the dialog, which belongs to the closing time.
    clock.start();
    {
        TBareDialog dialog(Tab, driver);
        dialog.exec();
    }
    const qint64 freed = clock.nsecsElapsed();
    TTimes times;
    times.Open = double(paint.Painted) / 1e6;
    times.Close = double(freed - paint.CloseStart) / 1e6;
    times.Afterwards = SettleEvents();
    Device.clearTrace();
    return times;
}

// The description is made by the caller, so the clock sees the building of the widgets and not the
// inspection of the source dialog.
TTimes OpenPlainCopy(const TWidgetCopy &Dialog, int Tab)
{
    QElapsedTimer clock;
    TFirstSheetPaint paint(clock, QString::fromLatin1(SheetNames[Tab]));
    clock.start();
    {
        TPlainCopy dialog(Dialog);
        dialog.exec();
    }
    const qint64 freed = clock.nsecsElapsed();
    TTimes times;
    times.Open = double(paint.Painted) / 1e6;
    times.Close = double(freed - paint.CloseStart) / 1e6;
    times.Afterwards = SettleEvents();
    return times;
}

// The model's dialog as it stands once it shows Tab read, described for a plain copy.
TWidgetCopy DescribeReadDialog(FpEmulator &Device, int Tab)
{
    // Brought to the state of an opened dialog step by step: prepared with font and driver, pages
    // made, tab chosen, then shown. Geometry and contents are taken only after it is exposed and
    // its events have been handled, since layouts settle and pages are read on the way.
    TfrmWizardPilotfr dialog;
    dialog.Prepare(false, QApplication::font(), QVariant::fromValue<QObject *>(&Device));
    dialog.CreatePages();
    dialog.pagesInfo->setCurrentIndex(Tab);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        qFatal("the dialog to copy does not show");
    SettleEvents();
    TWidgetCopy copy = TWidgetCopy::Of(&dialog);
    copy.Text = dialog.windowTitle();
    Device.clearTrace();
    return copy;
}

// Sets the tab the next OpenWizard opens on. It writes to the temporary settings directory that
// main sets up.
void StoreActiveTab(int Tab)
{
    TQalRegistry registry;
    registry.setValue(QStringLiteral("pagesInfo_ActivePage"), Tab);
    registry.sync();
}

// Nanoseconds per use, the median of several runs of CallsPerRun uses each.
double NanosecondsPerUse(FpEmulator &Device, const std::function<void()> &Use)
{
    std::vector<double> runs;
    for (int run = 0; run < CallRuns; ++run) {
        // Every run begins with an empty trace, so that a later run does not carry the uses
        // recorded by earlier ones.
        Device.clearTrace();
        QElapsedTimer clock;
        clock.start();
        // The loop and the call through std::function are part of the figure. They weigh equally
        // on a late-bound and a resolved use, so they drop out when the two are subtracted.
        for (int i = 0; i < CallsPerRun; ++i)
            Use();
        // For example, a run of 4 ms is 4,000,000 ns over 20,000 uses, or 200 ns each.
        runs.push_back(double(clock.nsecsElapsed()) / CallsPerRun);
    }
    Device.clearTrace();
    return Median(runs);
}

// One fresh process of a first opening (FIRST_OPENING_HOST or FIRST_OPENING_BARE, "<tab> [--census]
// [--design-fonts]") to its end at the first paint of the tab. Processor time is the child's own,
// user and system, from wait4(); wall time runs from before the spawn to the child's end. Nothing
// when the child fails or says nothing of its paint.
struct TProcessRun
{
    double Cpu = 0;     // milliseconds, the whole process
    double Wall = 0;    // milliseconds, the spawn to the child's end
    double StartUp = 0; // milliseconds of processor time before the opening (the program's start-up)
    QByteArray Output;  // what the child printed
};

double Milliseconds(const timeval &Time)
{
    return double(Time.tv_sec) * 1e3 + double(Time.tv_usec) / 1e3;
}

double Milliseconds(const timespec &Time)
{
    return double(Time.tv_sec) * 1e3 + double(Time.tv_nsec) / 1e6;
}

// A program of a first opening with its options.
struct TFirstOpening
{
    const char *Program;
    bool DesignFonts = false;
};

std::optional<TProcessRun> RunToFirstPaint(const TFirstOpening &Opening, int Tab, bool Census)
{
    const char *const Program = Opening.Program;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string tab = std::to_string(Tab);
    std::vector<char *> arguments{const_cast<char *>(Program), const_cast<char *>(tab.c_str())};
    if (Census)
        arguments.push_back(const_cast<char *>("--census"));
    if (Opening.DesignFonts)
        arguments.push_back(const_cast<char *>("--design-fonts"));
    arguments.push_back(nullptr);
    timespec before{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, Program, &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    TProcessRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            run.Output.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &after);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    run.Cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    run.Wall = Milliseconds(after) - Milliseconds(before);
    if (!Census) {
        const QList<QByteArray> words = run.Output.trimmed().split(' ');
        if (words.size() != 3 || words[0] != "painted")
            return std::nullopt;
        run.StartUp = double(words[1].toLongLong()) / 1e6;
    }
    return run;
}

// The median with the least and the most: "12.3 ms (11.0–15.2)".
QString Spread(const std::vector<double> &Values, int Decimals, const QString &Unit)
{
    const auto [low, high] = std::minmax_element(Values.begin(), Values.end());
    return QStringLiteral("%1%2 (%3–%4)")
        .arg(Median(Values), 0, 'f', Decimals)
        .arg(Unit)
        .arg(*low, 0, 'f', Decimals)
        .arg(*high, 0, 'f', Decimals);
}

} // namespace

class BenchOpen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openToTheFirstPaintedReadTab();
    void firstOpeningWholeProcess();
    void lateBoundCalls();
    void readingATab();

private:
    // The difference of the two is what looking a member up by name costs.
    struct TUseCost
    {
        double Late = 0;     // nanoseconds per use through DriverAccess
        double Resolved = 0; // the same use on a member found beforehand
    };
    struct TUseCosts
    {
        TUseCost Put;
        TUseCost Get;
        TUseCost Call;
    };
    // The reference points into m_costs and is valid as long as this object.
    const TUseCosts &UseCosts();

    FpEmulator m_device;
    std::optional<TUseCosts> m_costs;
};

void BenchOpen::openToTheFirstPaintedReadTab()
{
    std::vector<double> closes;
    std::vector<double> bareCloses;
    std::vector<double> afterwards;
    for (int tab = 0; tab < 3; ++tab) {
        const TWidgetCopy description = DescribeReadDialog(m_device, tab);
        StoreActiveTab(tab);
        std::vector<double> wizard;
        std::vector<double> bare;
        std::vector<double> plain;
        std::vector<double> ratios;
        for (int rep = 0; rep < WarmUps + Repetitions; ++rep) {
            // Interleaved, so that a slow spell of the machine falls on both.
            const TTimes w = OpenWizard(m_device, tab);
            const TTimes b = OpenBare(m_device, tab);
            const TTimes p = OpenPlainCopy(description, tab);
            QVERIFY(w.Open > 0 && b.Open > 0 && p.Open > 0);
            if (rep < WarmUps)
                continue;
            wizard.push_back(w.Open);
            bare.push_back(b.Open);
            plain.push_back(p.Open);
            ratios.push_back(w.Open / p.Open);
            closes.push_back(w.Close);
            bareCloses.push_back(b.Close);
            afterwards.push_back(w.Afterwards);
        }
        QCOMPARE(TQalRegistry().ReadIntegerDef(QStringLiteral("pagesInfo_ActivePage"), -1), tab);
        // Each pair ran side by side, so its ratio carries the same load on both sides.
        const double ratio = Median(ratios);
        Print(QStringLiteral("P2 open to the first painted, read tab \"%1\": %2× a bare QDialog with the same "
                             "widgets (goal ≤ %3×) — %4")
                  .arg(QString::fromUtf8(TabCaptions[tab]))
                  .arg(ratio, 0, 'f', 2)
                  .arg(Goal, 0, 'f', 1)
                  .arg(ratio <= Goal ? QStringLiteral("holds") : QStringLiteral("fails")));
        Print(QStringLiteral("   the dialog %1; a plain Qt copy of its widgets %2; each pair's ratio %5; the "
                             "same pages unread in a form that keeps no tab %3 ms (%4×); medians (least–most) of %6")
                  .arg(Spread(wizard, 2, QStringLiteral(" ms")))
                  .arg(Spread(plain, 2, QStringLiteral(" ms")))
                  .arg(Median(bare), 0, 'f', 2)
                  .arg(Median(wizard) / Median(bare), 0, 'f', 2)
                  .arg(Spread(ratios, 2, QStringLiteral("×")))
                  .arg(Repetitions));
    }
    Print(QStringLiteral("close: %1 ms from the close to the dialog freed, its active tab saved (a bare "
                         "QDialog: %2 ms); the next event loop pass after it: %3 ms")
              .arg(Median(closes), 0, 'f', 2)
              .arg(Median(bareCloses), 0, 'f', 2)
              .arg(Median(afterwards), 0, 'f', 2));
}

// The first opening as the operator meets it: a fresh process from its exec to the first paint of
// the read tab. The library's side is a host of its own (FirstOpeningHost.cpp: a QApplication, an
// emulated device and WizardShow, the library loaded as wizard-demo loads it, the tab the one saved
// in the settings); the bare side a plain Qt Widgets program with the same widgets
// (FirstOpeningBare.cpp), without the library and without QtTest. Both end alike at that paint
// (FirstPaint.h). The widgets, counted by FirstPaint::Census in the dialog and in the bare one,
// tab sheet by tab sheet, and checked equal before each tab's runs:
//   "Основные": 7 labels, 4 lists of 17 items, the password's line edit, 2 number fields with spin
//               buttons, 10 check boxes;
//   "Оплата": 4 labels, 4 lists of 16 items, a table of 2 columns (9 rows once read, else 1);
//   "Клише/реклама": a table of 2 columns (10 rows once read, else 5);
//   the window: the 5 buttons.
// In all 11 labels, 8 lists of 33 items, 3 line edits (the password and the two number fields'),
// 2 spin edits, 10 check boxes, two 2-column tables, 5 buttons. The bare program's widgets take the
// application's font. Beside the pair, and not part of the figure, the same bare program with the
// fonts the dialog asks for (checked equal too) tells what of the difference those fonts are.
// Interleaved, each of the three first in turn, and paired run by run. The figure holds when the
// median and three quarters of the pairs are within the goal, in processor time and in wall time.
void BenchOpen::firstOpeningWholeProcess()
{
    const TFirstOpening dialogSide{FIRST_OPENING_HOST};
    const TFirstOpening bareSide{FIRST_OPENING_BARE};
    const TFirstOpening fontsSide{FIRST_OPENING_BARE, true};
    for (int tab = 0; tab < 3; ++tab) {
        StoreActiveTab(tab);
        const std::optional<TProcessRun> dialogCensus = RunToFirstPaint(dialogSide, tab, true);
        const std::optional<TProcessRun> bareCensus = RunToFirstPaint(bareSide, tab, true);
        const std::optional<TProcessRun> fontsCensus = RunToFirstPaint(fontsSide, tab, true);
        QVERIFY2(dialogCensus && bareCensus && fontsCensus, "a first opening's census did not end at the paint of its tab");
        const QString dialogWidgets = QString::fromUtf8(dialogCensus->Output);
        if (FirstPaint::WidgetsOnly(dialogWidgets) != FirstPaint::WidgetsOnly(QString::fromUtf8(bareCensus->Output))
            || dialogCensus->Output != fontsCensus->Output) {
            qWarning("the dialog's widgets:\n%s\nthe bare program's:\n%s\nwith the dialog's fonts:\n%s",
                     dialogCensus->Output.constData(), bareCensus->Output.constData(), fontsCensus->Output.constData());
            QFAIL("the bare program's widgets are not the dialog's: FirstOpeningBare.cpp must follow the dialog");
        }
        TSpread cpuRatios, wallRatios, fontsCpuRatios, fontsWallRatios, overFontsCpu, overFontsWall;
        TSpread dialogCpu, bareCpu, dialogWall, bareWall, dialogStartUp, bareStartUp;
        const TFirstOpening *const sides[] = {&dialogSide, &bareSide, &fontsSide};
        for (int run = 0; run < FirstOpeningWarmUps + FirstOpeningPairs; ++run) {
            std::optional<TProcessRun> runs[3];
            for (int i = 0; i < 3; ++i) {
                // Each side first in every third run, and the other two in either order.
                const int side = run % 2 == 0 ? (run / 2 + i) % 3 : (run / 2 + 3 - i) % 3;
                runs[side] = RunToFirstPaint(*sides[side], tab, false);
            }
            const auto &[dialog, bare, fonts] = runs;
            QVERIFY2(dialog && bare && fonts, "a fresh process did not end at the first paint of its tab");
            if (run < FirstOpeningWarmUps)
                continue;
            cpuRatios.Add(dialog->Cpu / bare->Cpu);
            wallRatios.Add(dialog->Wall / bare->Wall);
            fontsCpuRatios.Add(fonts->Cpu / bare->Cpu);
            fontsWallRatios.Add(fonts->Wall / bare->Wall);
            overFontsCpu.Add(dialog->Cpu / fonts->Cpu);
            overFontsWall.Add(dialog->Wall / fonts->Wall);
            dialogCpu.Add(dialog->Cpu);
            bareCpu.Add(bare->Cpu);
            dialogWall.Add(dialog->Wall);
            bareWall.Add(bare->Wall);
            dialogStartUp.Add(dialog->StartUp);
            bareStartUp.Add(bare->StartUp);
        }
        // No process saved a tab: each ended at its paint.
        QCOMPARE(TQalRegistry().ReadIntegerDef(QStringLiteral("pagesInfo_ActivePage"), -1), tab);
        const double cpu = cpuRatios.Median();
        const double wall = wallRatios.Median();
        PrintLine(QStringLiteral("P2 first opening, whole process, \"%1\": %2× CPU, %3× wall (goal ≤ %4×) — %5")
                      .arg(QString::fromUtf8(TabCaptions[tab]))
                      .arg(cpu, 0, 'f', 2)
                      .arg(wall, 0, 'f', 2)
                      .arg(FirstOpeningGoal, 0, 'f', 2)
                      .arg(QLatin1String(Verdict(HoldsAtMost(cpuRatios, FirstOpeningGoal)
                                                 && HoldsAtMost(wallRatios, FirstOpeningGoal)))));
        PrintLine(QStringLiteral("   each pair's ratio, CPU %1, wall %2; %3 pairs")
                      .arg(cpuRatios.Text(2), wallRatios.Text(2))
                      .arg(FirstOpeningPairs));
        PrintLine(QStringLiteral("   the dialog's host %1 ms CPU (%2 ms before WizardShow), %3 ms wall; the bare program "
                                 "%4 ms CPU (%5 ms before its dialog), %6 ms wall; medians (least–most)")
                      .arg(dialogCpu.RangeText(1), dialogStartUp.RangeText(1), dialogWall.RangeText(1),
                           bareCpu.RangeText(1), bareStartUp.RangeText(1), bareWall.RangeText(1)));
        PrintLine(QStringLiteral("   the bare program with the dialog's fonts: %1× CPU, %2× wall the bare program's; the "
                                 "dialog over it %3× CPU, %4× wall (medians of the pairs)")
                      .arg(fontsCpuRatios.Median(), 0, 'f', 2)
                      .arg(fontsWallRatios.Median(), 0, 'f', 2)
                      .arg(overFontsCpu.Median(), 0, 'f', 2)
                      .arg(overFontsWall.Median(), 0, 'f', 2));
    }
}

// Measures on the first call and returns the stored result afterwards, so both slots that use it
// work with the same figures.
const BenchOpen::TUseCosts &BenchOpen::UseCosts()
{
    if (m_costs)
        return *m_costs;
    using namespace DriverAccess;
    const QVariant driver = QVariant::fromValue<QObject *>(&m_device);
    const QMetaObject *meta = m_device.metaObject();
    // The members are looked up once, outside the timing; this is what makes the second figure of
    // each pair a use without a search. A name that is not found gives index -1 and an invalid
    // member, which the check below turns into an abort.
    const QMetaProperty purpose = meta->property(meta->indexOfProperty("ValuePurpose"));
    const QMetaProperty value = meta->property(meta->indexOfProperty("Value"));
    const QMetaMethod getValue = meta->method(meta->indexOfMethod("GetValue()"));
    if (!purpose.isValid() || !value.isValid() || !getValue.isValid())
        qFatal("the emulator lacks the members this measures");
    TUseCosts costs;
    // Both sides write the same value to the same property, so they differ only in how the member
    // is reached.
    costs.Put = {NanosecondsPerUse(m_device, [&] { Put(driver, "ValuePurpose", 34); }),
                 NanosecondsPerUse(m_device, [&] { purpose.write(&m_device, QVariant(34)); })};
    costs.Get = {NanosecondsPerUse(m_device, [&] { GetDouble(driver, "Value"); }),
                 NanosecondsPerUse(m_device, [&] { value.read(&m_device).toDouble(); })};
    // The direct connection runs the method at once in this thread, so its execution is inside the
    // measured time and its return value is in code.
    costs.Call = {NanosecondsPerUse(m_device, [&] { Call(driver, "GetValue"); }), NanosecondsPerUse(m_device, [&] {
                      int code = 0;
                      getValue.invoke(&m_device, Qt::DirectConnection, Q_RETURN_ARG(int, code));
                  })};
    m_costs = costs;
    return *m_costs;
}

void BenchOpen::lateBoundCalls()
{
    const TUseCosts &costs = UseCosts();
    const std::pair<const char *, TUseCost> uses[] = {
        {"Put ValuePurpose", costs.Put}, {"Get Value (a property)", costs.Get}, {"Call GetValue", costs.Call}};
    for (const auto &[name, cost] : uses) {
        Print(QStringLiteral("late-bound %1: %2 ns per use through DriverAccess (%3 ns on the member "
                             "found beforehand)")
                  .arg(QString::fromLatin1(name))
                  .arg(cost.Late, 0, 'f', 0)
                  .arg(cost.Resolved, 0, 'f', 0));
    }
}

// Keeps one dialog open per tab and has it read its pages again and again. The driver uses in the
// trace, multiplied by the costs from UseCosts, then estimate how much of that time goes into
// finding members by name.
void BenchOpen::readingATab()
{
    const TUseCosts &costs = UseCosts();
    const QMetaObject *meta = m_device.metaObject();
    for (int tab = 0; tab < 3; ++tab) {
        TfrmWizardPilotfr dialog;
        dialog.Prepare(false, QApplication::font(), QVariant::fromValue<QObject *>(&m_device));
        dialog.CreatePages();
        dialog.pagesInfo->setCurrentIndex(tab);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SettleEvents();
        std::vector<double> times;
        int puts = 0;
        int gets = 0;
        int calls = 0;
        for (int rep = 0; rep < WarmUps + Repetitions; ++rep) {
            // Leaves only the uses of this round to be counted below.
            m_device.clearTrace();
            QElapsedTimer clock;
            clock.start();
            dialog.InvalidatePages(true);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            SettleEvents();
            if (rep < WarmUps)
                continue;
            times.push_back(ms);
            // Started again each round, so the counts are those of the last round, while the time
            // is the median over all counted ones.
            puts = gets = calls = 0;
            // A use with an argument counts as a put. Without one, it is a call if the device has
            // a method of that name taking no arguments, as with GetValue, and otherwise a
            // property get.
            for (const FpEmulator::Call &use : m_device.trace()) {
                if (use.argument.isValid())
                    ++puts;
                else if (meta->indexOfMethod((use.member.toLatin1() + "()").constData()) >= 0)
                    ++calls;
                else
                    ++gets;
            }
        }
        const double reading = Median(times);
        // Nanoseconds to milliseconds at the end: 100 puts at 300 ns late-bound and 200 ns
        // resolved add 10,000 ns, or 0.01 ms.
        const double lookups = (puts * (costs.Put.Late - costs.Put.Resolved) + gets * (costs.Get.Late - costs.Get.Resolved)
                                + calls * (costs.Call.Late - costs.Call.Resolved)) / 1e6;
        Print(QStringLiteral("reading \"%1\" again: %2 ms with its progress dialog; %3 driver member uses (%4 puts, "
                             "%5 gets, %6 calls) spend %7 ms of it (%8 %) beyond uses of members found beforehand")
                  .arg(QString::fromUtf8(TabCaptions[tab]))
                  .arg(reading, 0, 'f', 3)
                  .arg(puts + gets + calls)
                  .arg(puts)
                  .arg(gets)
                  .arg(calls)
                  .arg(lookups, 0, 'f', 3)
                  .arg(100 * lookups / reading, 0, 'f', 1));
    }
}

int main(int argc, char *argv[])
{
    // Offscreen, and with settings of its own, so that the user's saved tab stays as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // The fresh processes of a first opening meet what a user's session has: a log folder that
    // the library's load-time set-up prepares (here, not in the user's), a runtime folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qunsetenv("OrvanLogPath");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = QFile::encodeName(home.filePath(QStringLiteral("runtime")));
        if (mkdir(runtime.constData(), 0700) != 0)
            return 1;
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QApplication app(argc, argv);
    BenchOpen bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_open.moc"
