#pragma once

// What the two programs of a first opening share (the host of the library and the bare Qt
// program), so that both end alike: the names of the dialog's tab sheets, the end of the process
// at the first paint of the read tab, and the census of a window's widgets by kind.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdio>
#include <cstring>

#include <time.h>
#include <unistd.h>

namespace FirstPaint {

inline constexpr std::array<const char *, 3> SheetNames{"TSCommon", "TSRasresh", "TSCaptions"};

// "<tab> [--census] [--design-fonts]": the tab (0 to 2) whose first paint ends the process, whether
// the process then prints the census of the window instead of its times, and (for the bare
// program) whether its widgets take the fonts the dialog's take. Tab -1 for anything else.
struct TArguments
{
    int Tab = -1;
    bool Census = false;
    bool DesignFonts = false;

    static TArguments Parse(int Count, char **Values)
    {
        TArguments arguments;
        if (Count < 2 || std::strlen(Values[1]) != 1 || Values[1][0] < '0' || Values[1][0] > '2')
            return arguments;
        for (int i = 2; i < Count; ++i) {
            if (std::strcmp(Values[i], "--census") == 0)
                arguments.Census = true;
            else if (std::strcmp(Values[i], "--design-fonts") == 0)
                arguments.DesignFonts = true;
            else
                return arguments;
        }
        arguments.Tab = Values[1][0] - '0';
        return arguments;
    }
};

inline long long ProcessCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The widgets of one part of a window (a tab sheet, or the window outside its sheets) by kind.
// A number field with spin buttons counts as one spin edit, its own parts not apart; a list's
// items and a table's cells are counted with it; a line edit anywhere else counts, a table's
// open in-cell editor too. The fonts are those of the widgets counted, each as the families it
// names and its size.
struct TCensus
{
    int Labels = 0;
    int Lists = 0;
    int ListItems = 0;
    int LineEdits = 0;
    int SpinEdits = 0;
    int CheckBoxes = 0;
    int Tables = 0;
    int TableColumns = 0;
    int TableRows = 0;
    int Buttons = 0;
    QStringList Fonts;

    void Counted(const QWidget *Widget)
    {
        const QFont font = Widget->font();
        const QString name = font.families().join(u'|') + u' ' + QString::number(font.pointSizeF());
        if (!Fonts.contains(name))
            Fonts.append(name);
    }

    QString Text() const
    {
        QStringList fonts = Fonts;
        fonts.sort();
        return QStringLiteral("%1 labels, %2 lists of %3 items, %4 line edits, %5 spin edits, %6 check boxes, "
                              "%7 tables of %8 columns and %9 rows, %10 buttons")
                   .arg(Labels).arg(Lists).arg(ListItems).arg(LineEdits).arg(SpinEdits).arg(CheckBoxes)
                   .arg(Tables).arg(TableColumns).arg(TableRows).arg(Buttons)
            + FontsMark + fonts.join(QStringLiteral(", "));
    }

    // Where a line's fonts begin.
    static constexpr QLatin1String FontsMark{"; fonts: "};
};

inline void CountInto(const QWidget *Widget, std::array<TCensus, SheetNames.size() + 1> &Parts, std::size_t Part)
{
    for (std::size_t i = 0; i < SheetNames.size(); ++i) {
        if (Widget->objectName() == QLatin1String(SheetNames[i]))
            Part = i;
    }
    TCensus &census = Parts[Part];
    // The library's number field is a line edit with a spin button beside it; Qt's is a spin box
    // around a line edit.
    if (Widget->inherits("TQalCustomNumberEdit") || Widget->inherits("QAbstractSpinBox")) {
        ++census.SpinEdits;
        census.Counted(Widget);
        return;
    }
    if (const auto *list = qobject_cast<const QComboBox *>(Widget)) {
        ++census.Lists;
        census.ListItems += list->count();
        census.Counted(Widget);
        return;
    }
    bool counted = true;
    if (const auto *table = qobject_cast<const QTableWidget *>(Widget)) {
        ++census.Tables;
        census.TableColumns += table->columnCount();
        census.TableRows += table->rowCount();
    } else if (qobject_cast<const QLineEdit *>(Widget)) {
        ++census.LineEdits;
    } else if (qobject_cast<const QCheckBox *>(Widget)) {
        ++census.CheckBoxes;
    } else if (qobject_cast<const QPushButton *>(Widget)) {
        ++census.Buttons;
    } else if (qobject_cast<const QLabel *>(Widget)) {
        ++census.Labels;
    } else {
        counted = false;
    }
    if (counted)
        census.Counted(Widget);
    for (const QObject *child : Widget->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget && !widget->isWindow())
            CountInto(widget, Parts, Part);
    }
}

// One line for each tab sheet, then one for the rest of the window: "TSCommon: 7 labels, ...;
// fonts: ...".
inline QString Census(const QWidget *Window)
{
    std::array<TCensus, SheetNames.size() + 1> parts{};
    CountInto(Window, parts, SheetNames.size());
    QStringList lines;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QString part = i < SheetNames.size() ? QLatin1String(SheetNames[i]) : QStringLiteral("window");
        lines.append(part + QStringLiteral(": ") + parts[i].Text());
    }
    return lines.join(QLatin1Char('\n'));
}

// A census without its fonts.
inline QString WidgetsOnly(const QString &Census)
{
    QStringList lines = Census.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (const qsizetype at = line.indexOf(TCensus::FontsMark); at >= 0)
            line.truncate(at);
    return lines.join(QLatin1Char('\n'));
}

// Ends the process once the first paint of the read tab's sheet is over: the sheet is first
// painted when its reading has ended, and the event that paints it paints its controls after it,
// so the end comes with the next pass of the event loop. It prints "painted <processor time at
// MarkOpening> <processor time now>" in nanoseconds, or the census of the window, and ends at
// once, leaving no teardown in the time measured. A process whose tab is not painted within
// WaitLimit (the dialog opened on another tab) says so and ends with status 3.
class TEndAtFirstPaint : public QObject
{
public:
    static constexpr int WaitLimit = 60000; // milliseconds

    explicit TEndAtFirstPaint(const TArguments &Arguments)
        : FSheetName(QLatin1String(SheetNames[std::size_t(Arguments.Tab)]))
        , FCensus(Arguments.Census)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(WaitLimit, this, [this] {
            std::fprintf(stderr, "no paint of %s\n", qPrintable(FSheetName));
            _exit(3);
        });
    }
    ~TEndAtFirstPaint() override { qApp->removeEventFilter(this); }

    // Where the opening starts: what came before is the program's start-up.
    void MarkOpening() { FOpening = ProcessCpuNanoseconds(); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Paint || FSeen || Watched->objectName() != FSheetName)
            return false;
        FSeen = true;
        const QWidget *window = static_cast<QWidget *>(Watched)->window();
        QMetaObject::invokeMethod(this, [this, window] { End(window); }, Qt::QueuedConnection);
        return false;
    }

private:
    [[noreturn]] void End(const QWidget *Window) const
    {
        const long long painted = ProcessCpuNanoseconds();
        if (FCensus)
            std::printf("%s\n", Census(Window).toUtf8().constData());
        else
            std::printf("painted %lld %lld\n", FOpening, painted);
        std::fflush(stdout);
        _exit(0);
    }

    const QString FSheetName;
    const bool FCensus;
    long long FOpening = 0;
    bool FSeen = false;
};

} // namespace FirstPaint
