// Times opening the dialog on the emulated device up to the first paint of its read tab, against
// a plain Qt copy of its widgets and against the same pages unread; the first opening in a fresh
// process against the plain copy's, in a process each; closing it, with the saving of the active
// tab; one late-bound driver member use through DriverAccess; and what the uses of a tab's
// reading spend beyond uses of members found beforehand.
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
#include <QDataStream>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <time.h>

namespace {

constexpr int WarmUps = 3;
constexpr int Repetitions = 41;
constexpr int CallsPerRun = 20000;
constexpr int CallRuns = 9;
constexpr int ColdRuns = 15;
constexpr double Goal = 1.3;

// The argument that makes the program one fresh process that opens one dialog once.
constexpr char ColdChildArgument[] = "--cold-child";

const char *const SheetNames[] = {"TSCommon", "TSRasresh", "TSCaptions"};
const char *const TabCaptions[] = {"Основные", "Оплата", "Клише/реклама"};

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

void Print(const QString &Line)
{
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
        QWidget *sheets[3];
        for (int i = 0; i < 3; ++i) {
            sheets[i] = new QWidget;
            sheets[i]->setObjectName(QString::fromLatin1(SheetNames[i]));
            pages->addTab(sheets[i], QString::fromUtf8(TabCaptions[i]));
        }
        const auto hostPanel = [](QWidget *Sheet) {
            auto *panel = new TPanel(Sheet);
            auto *layout = new QVBoxLayout(Sheet);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(panel);
            return panel;
        };
        TPanel *common = hostPanel(sheets[0]);
        TPanel *clishe = hostPanel(sheets[2]);
        int left = 4;
        for (QPushButton *button : buttons) {
            button->setAutoDefault(false);
            button->setGeometry(left, 402, 68, 25);
            left += left == 76 ? 120 : 72;
        }
        setFont(QApplication::font());
        TCustomWizardForm::CreateEmbedded<TfrmWizard_CommonSP>(common, TAlign::Top);
        TCustomWizardForm::CreateEmbedded<TfrmWizard_PaymentsProp>(sheets[1], TAlign::Client, true);
        TCustomWizardForm::CreateEmbedded<TfrmWizard_ClisheProp>(clishe, TAlign::Client, 69, 10);
        pages->setCurrentIndex(Tab);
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
    enum class TKind { Widget, Frame, Label, Button, CheckBox, LineEdit, ComboBox, Table, Tabs };
    TKind Kind = TKind::Widget;
    QString Name;
    QRect Geometry;
    std::optional<QFont> Font;
    bool Hidden = false;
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
    QList<QList<bool>> Inert;
    std::vector<TWidgetCopy> Children; // a page control's: its sheets, with Items their captions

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
                copy.Headers.append(header ? header->text() : QString());
            }
            for (int r = 0; r < copy.Rows; ++r) {
                QStringList row;
                QList<bool> inert;
                for (int c = 0; c < copy.Cols; ++c) {
                    const QTableWidgetItem *item = table->item(r, c);
                    row.append(item ? item->text() : QString());
                    inert.append(item && item->flags() == Qt::NoItemFlags);
                }
                copy.Cells.append(row);
                copy.Inert.append(inert);
            }
            copy.RowHeight = table->verticalHeader()->defaultSectionSize();
            copy.HeaderHeight = table->horizontalHeader()->height();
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
                if (widget && !widget->isWindow())
                    copy.Children.push_back(Of(widget));
            }
        }
        return copy;
    }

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
            combo->setCurrentIndex(Current);
            widget = combo;
            break;
        }
        case TKind::Table: {
            auto *table = new QTableWidget(Rows, Cols, Parent);
            table->verticalHeader()->hide();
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
            for (size_t i = 0; i < Children.size(); ++i)
                tabs->addTab(Children[i].Make(nullptr), Items[qsizetype(i)]);
            tabs->setCurrentIndex(Current);
            widget = tabs;
            break;
        }
        }
        widget->setObjectName(Name);
        if (Font)
            widget->setFont(*Font);
        widget->setLayoutDirection(Direction);
        widget->setGeometry(Geometry);
        if (Disabled)
            widget->setEnabled(false);
        if (Hidden)
            widget->hide();
        if (Kind != TKind::Tabs) {
            for (const TWidgetCopy &child : Children)
                child.Make(widget);
        }
        return widget;
    }
};

// A description passes to a fresh process as a file.
QDataStream &operator<<(QDataStream &Out, const TWidgetCopy &Copy)
{
    Out << int(Copy.Kind) << Copy.Name << Copy.Geometry << bool(Copy.Font) << Copy.Font.value_or(QFont())
        << Copy.Hidden << Copy.Disabled << Copy.Text << Copy.Checked << Copy.ReadOnly << int(Copy.Echo)
        << int(Copy.Direction) << int(Copy.Alignment) << int(Copy.Shape) << Copy.Items << Copy.Current
        << Copy.Rows << Copy.Cols << Copy.ColWidths << Copy.RowHeight << Copy.HeaderHeight << Copy.HeaderShown
        << Copy.ShowGrid << int(Copy.HorizontalBar) << Copy.Headers << Copy.Cells << Copy.Inert
        << qint64(Copy.Children.size());
    for (const TWidgetCopy &child : Copy.Children)
        Out << child;
    return Out;
}

QDataStream &operator>>(QDataStream &In, TWidgetCopy &Copy)
{
    int kind = 0;
    bool hasFont = false;
    QFont font;
    int echo = 0;
    int direction = 0;
    int alignment = 0;
    int shape = 0;
    int horizontalBar = 0;
    qint64 children = 0;
    In >> kind >> Copy.Name >> Copy.Geometry >> hasFont >> font >> Copy.Hidden >> Copy.Disabled >> Copy.Text
        >> Copy.Checked >> Copy.ReadOnly >> echo >> direction >> alignment >> shape >> Copy.Items >> Copy.Current
        >> Copy.Rows >> Copy.Cols >> Copy.ColWidths >> Copy.RowHeight >> Copy.HeaderHeight >> Copy.HeaderShown
        >> Copy.ShowGrid >> horizontalBar >> Copy.Headers >> Copy.Cells >> Copy.Inert >> children;
    Copy.Kind = TWidgetCopy::TKind(kind);
    if (hasFont)
        Copy.Font = font;
    Copy.Echo = QLineEdit::EchoMode(echo);
    Copy.Direction = Qt::LayoutDirection(direction);
    Copy.Alignment = Qt::Alignment(alignment);
    Copy.Shape = QFrame::Shape(shape);
    Copy.HorizontalBar = Qt::ScrollBarPolicy(horizontalBar);
    Copy.Children.clear();
    for (qint64 i = 0; i < children && In.status() == QDataStream::Ok; ++i) {
        TWidgetCopy child;
        In >> child;
        Copy.Children.push_back(std::move(child));
    }
    return In;
}

// A plain QDialog made from the description of a dialog.
class TPlainCopy : public QDialog
{
public:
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

struct TTimes
{
    double Open = 0;        // milliseconds, construction to the first paint of the read tab
    double Close = 0;       // milliseconds, the close to the dialog freed
    double Afterwards = 0;  // milliseconds, the next pass of the event loop
};

// Whatever the last close left for the event loop, then the time of one more pass.
double SettleEvents()
{
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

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
    Device.clearTrace();
    return times;
}

TTimes OpenBare(FpEmulator &Device, int Tab)
{
    const QVariant driver = QVariant::fromValue<QObject *>(&Device);
    QElapsedTimer clock;
    TFirstSheetPaint paint(clock, QString::fromLatin1(SheetNames[Tab]));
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
        Device.clearTrace();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < CallsPerRun; ++i)
            Use();
        runs.push_back(double(clock.nsecsElapsed()) / CallsPerRun);
    }
    Device.clearTrace();
    return Median(runs);
}

// The processor time of the whole process so far, in nanoseconds. A first opening is work the
// process does, not waiting: on a machine shared with others its wall time is mostly theirs.
qint64 ProcessCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

enum class TColdSide { Wizard, Plain };

struct TColdTimes
{
    double Open = 0;       // milliseconds of processor time, the opening to the first paint of the read tab
    double SinceStart = 0; // milliseconds of processor time, the process's start to the same paint
};

// One fresh process that opens once, as a host's operator first opens the dialog: "wizard <tab>"
// (WizardShow on a new emulated device, the tab saved beforehand) or "plain <tab> <file>" (the
// plain copy of a description). What the opening is given (the host's application, driver and
// font, or the description) is made before the clock starts. Prints "cold <opening> <since the
// start>" in nanoseconds of processor time.
int ColdChild(const QStringList &Arguments)
{
    const QString side = Arguments.value(0);
    bool ok = false;
    const int tab = Arguments.value(1).toInt(&ok);
    if (!ok || tab < 0 || tab > 2 || (side != QLatin1String("wizard") && side != QLatin1String("plain")))
        return 2;
    const bool wizard = side == QLatin1String("wizard");
    std::unique_ptr<FpEmulator> device;
    TWidgetCopy description;
    if (wizard) {
        device = std::make_unique<FpEmulator>();
    } else {
        QFile file(Arguments.value(2));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        QDataStream in(&file);
        in >> description;
        if (in.status() != QDataStream::Ok)
            return 2;
    }
    const QFont font = QApplication::font();
    const QVariant driver = QVariant::fromValue<QObject *>(device.get());
    TFirstSheetPaint paint(&ProcessCpuNanoseconds, QString::fromLatin1(SheetNames[tab]));
    const qint64 start = ProcessCpuNanoseconds();
    if (wizard) {
        WizardShow(false, &font, &driver);
    } else {
        TPlainCopy dialog(description);
        dialog.exec();
    }
    if (paint.Painted < 0)
        return 3;
    std::printf("cold %lld %lld\n", static_cast<long long>(paint.Painted - start),
                static_cast<long long>(paint.Painted));
    return 0;
}

// Runs one fresh process of ColdChild; nothing when it fails.
std::optional<TColdTimes> OpenCold(TColdSide Side, int Tab, const QString &DescriptionFile)
{
    QStringList arguments{QString::fromLatin1(ColdChildArgument),
                          Side == TColdSide::Wizard ? QStringLiteral("wizard") : QStringLiteral("plain"),
                          QString::number(Tab)};
    if (Side == TColdSide::Plain)
        arguments << DescriptionFile;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || words.size() != 3
        || words[0] != "cold")
        return std::nullopt;
    return TColdTimes{double(words[1].toLongLong()) / 1e6, double(words[2].toLongLong()) / 1e6};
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
    void firstOpeningInAFreshProcess();
    void lateBoundCalls();
    void readingATab();

private:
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

void BenchOpen::firstOpeningInAFreshProcess()
{
    const QTemporaryDir files;
    QVERIFY(files.isValid());
    for (int tab = 0; tab < 3; ++tab) {
        const QString descriptionFile = files.filePath(QStringLiteral("plain-%1").arg(tab));
        {
            QFile file(descriptionFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QDataStream out(&file);
            out << DescribeReadDialog(m_device, tab);
            QVERIFY(out.status() == QDataStream::Ok && file.flush());
        }
        StoreActiveTab(tab);
        std::vector<double> wizard;
        std::vector<double> plain;
        std::vector<double> wizardSinceStart;
        std::vector<double> plainSinceStart;
        std::vector<double> ratios;
        for (int run = 0; run < ColdRuns; ++run) {
            // Interleaved, and each side first in every other pair.
            std::optional<TColdTimes> w;
            std::optional<TColdTimes> p;
            if (run % 2 == 0) {
                w = OpenCold(TColdSide::Wizard, tab, descriptionFile);
                p = OpenCold(TColdSide::Plain, tab, descriptionFile);
            } else {
                p = OpenCold(TColdSide::Plain, tab, descriptionFile);
                w = OpenCold(TColdSide::Wizard, tab, descriptionFile);
            }
            QVERIFY2(w && p && w->Open > 0 && p->Open > 0, "a fresh process did not open its dialog");
            wizard.push_back(w->Open);
            plain.push_back(p->Open);
            wizardSinceStart.push_back(w->SinceStart);
            plainSinceStart.push_back(p->SinceStart);
            ratios.push_back(w->Open / p->Open);
        }
        QCOMPARE(TQalRegistry().ReadIntegerDef(QStringLiteral("pagesInfo_ActivePage"), -1), tab);
        // Each pair ran side by side, so its ratio carries the same load on both sides.
        const double ratio = Median(ratios);
        Print(QStringLiteral("P2 first opening in a fresh process, read tab \"%1\": %2× a bare QDialog app with the "
                             "same widgets, in processor time (goal ≤ %3×) — %4")
                  .arg(QString::fromUtf8(TabCaptions[tab]))
                  .arg(ratio, 0, 'f', 2)
                  .arg(Goal, 0, 'f', 1)
                  .arg(ratio <= Goal ? QStringLiteral("holds") : QStringLiteral("fails")));
        Print(QStringLiteral("   the dialog %1, the plain copy %2: processor time from the opening to the first "
                             "paint, medians (least–most) of %3 fresh processes each, one over the other %4×; each pair's "
                             "ratio %5; from the process's start %6 ms and %7 ms")
                  .arg(Spread(wizard, 1, QStringLiteral(" ms")))
                  .arg(Spread(plain, 1, QStringLiteral(" ms")))
                  .arg(ColdRuns)
                  .arg(Median(wizard) / Median(plain), 0, 'f', 2)
                  .arg(Spread(ratios, 2, QStringLiteral("×")))
                  .arg(Median(wizardSinceStart), 0, 'f', 1)
                  .arg(Median(plainSinceStart), 0, 'f', 1));
    }
}

const BenchOpen::TUseCosts &BenchOpen::UseCosts()
{
    if (m_costs)
        return *m_costs;
    using namespace DriverAccess;
    const QVariant driver = QVariant::fromValue<QObject *>(&m_device);
    const QMetaObject *meta = m_device.metaObject();
    const QMetaProperty purpose = meta->property(meta->indexOfProperty("ValuePurpose"));
    const QMetaProperty value = meta->property(meta->indexOfProperty("Value"));
    const QMetaMethod getValue = meta->method(meta->indexOfMethod("GetValue()"));
    if (!purpose.isValid() || !value.isValid() || !getValue.isValid())
        qFatal("the emulator lacks the members this measures");
    TUseCosts costs;
    costs.Put = {NanosecondsPerUse(m_device, [&] { Put(driver, "ValuePurpose", 34); }),
                 NanosecondsPerUse(m_device, [&] { purpose.write(&m_device, QVariant(34)); })};
    costs.Get = {NanosecondsPerUse(m_device, [&] { GetDouble(driver, "Value"); }),
                 NanosecondsPerUse(m_device, [&] { value.read(&m_device).toDouble(); })};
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
            m_device.clearTrace();
            QElapsedTimer clock;
            clock.start();
            dialog.InvalidatePages(true);
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            SettleEvents();
            if (rep < WarmUps)
                continue;
            times.push_back(ms);
            puts = gets = calls = 0;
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
    // A fresh process of firstOpeningInAFreshProcess, with its parent's settings.
    if (argc > 1 && std::strcmp(argv[1], ColdChildArgument) == 0) {
        QApplication app(argc, argv);
        return ColdChild(QCoreApplication::arguments().mid(2));
    }
    const QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    BenchOpen bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_open.moc"
