// The bare side of the first opening: a plain Qt Widgets program, with no library of ours, that
// shows a QDialog with the same widgets as the model's dialog, placed as it places them, and ends
// at the first paint of the chosen tab (FirstPaint.h). The tab's values are set before the dialog
// shows, as the dialog reads its tab before it shows; the other tabs stay as they are when made.
// Its widgets take the application's font, or with --design-fonts the fonts the dialog's pages
// and grids ask for (the families the dialog names, look-alikes included, as src/platform's
// MakeFont makes them; the census compares them too). Arguments: "<tab> [--census] [--design-fonts]".
#include "FirstPaint.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>
#include <optional>

namespace {

// The fonts the dialog's pages and grids ask for, or none.
struct TFonts
{
    // DesignFonts() fills these by position, so the order of the fields matters. Page goes to the
    // first two tabs, the other two fields to one table each.
    QFont Page;
    QFont PaymentNames;
    QFont HeaderLines;
};

// An 8-point font that names Family first and then the look-alikes, in order of preference, so
// that a system without Family still gets a font of about the same shape.
QFont DesignFont(const char *Family, QFont::StyleHint Hint, std::initializer_list<const char *> LookAlikes)
{
    QFont font(QString::fromLatin1(Family), 8);
    QStringList families{QString::fromLatin1(Family)};
    // A look-alike equal to Family, whatever its case, is not named twice: "Courier New" gives
    // five families, "Courier" gives six. The census prints the families as they are listed, so an
    // entry more or less would show there as another font.
    for (const char *alike : LookAlikes) {
        if (!families.contains(QLatin1String(alike), Qt::CaseInsensitive))
            families.append(QString::fromLatin1(alike));
    }
    font.setFamilies(families);
    font.setStyleHint(Hint);
    if (Hint == QFont::TypeWriter)
        font.setFixedPitch(true);
    return font;
}

TFonts DesignFonts()
{
    const auto mono = [](const char *Family) {
        return DesignFont(Family, QFont::TypeWriter,
                          {"Courier New", "Liberation Mono", "Cousine", "Nimbus Mono PS", "DejaVu Sans Mono"});
    };
    return {DesignFont("MS Sans Serif", QFont::SansSerif,
                       {"Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo", "Nimbus Sans"}),
            mono("Courier"), mono("Courier New")};
}

// Makes an empty page and hands it to the tab widget, which owns it from then on. Calls must come
// in the order of Index, since addTab() appends and the dialog later picks its tab by that number.
QWidget *AddSheet(QTabWidget *Pages, int Index, const char *Caption)
{
    auto *sheet = new QWidget;
    // The end of the process and the census both find a sheet by this name. Without it the first
    // paint would go unnoticed, and the program would end with status 3 once WaitLimit had passed.
    sheet->setObjectName(QLatin1String(FirstPaint::SheetNames[std::size_t(Index)]));
    Pages->addTab(sheet, QString::fromUtf8(Caption));
    return sheet;
}

// A frame filling the sheet, as the dialog hosts two of its pages.
QWidget *AddFilling(QWidget *Sheet)
{
    auto *frame = new QFrame(Sheet);
    auto *layout = new QVBoxLayout(Sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    return frame;
}

// A combo box takes its first item as the current one when that item is added, so a list on a tab
// that is not read shows item 0.
QComboBox *AddList(QWidget *Parent, const QRect &Geometry, std::initializer_list<const char *> Items)
{
    auto *list = new QComboBox(Parent);
    list->setGeometry(Geometry);
    for (const char *item : Items)
        list->addItem(QString::fromUtf8(item));
    return list;
}

QLabel *AddLabel(QWidget *Parent, const char *Caption, const QRect &Geometry)
{
    auto *label = new QLabel(QString::fromUtf8(Caption), Parent);
    label->setGeometry(Geometry);
    return label;
}

// Two columns, the first a line's number; Lines rows, filled with Texts when the tab is read.
QTableWidget *AddTable(QWidget *Parent, int NumberWidth, int TextWidth, const char *FirstHeader,
                       const char *SecondHeader, int Lines, const QStringList &Texts, const QFont *Font)
{
    // Lines must be at least the number of Texts, as the loop below sets cells without adding
    // rows. The callers pass 9 and 10 rows for a read tab, and 1 or 5 rows with no texts for one
    // that is not.
    auto *table = new QTableWidget(Lines, 2, Parent);
    // With no font given, the table takes its parent's.
    if (Font)
        table->setFont(*Font);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setWordWrap(false);
    table->setColumnWidth(0, NumberWidth);
    table->setColumnWidth(1, TextWidth);
    table->setHorizontalHeaderItem(0, new QTableWidgetItem(QString::fromUtf8(FirstHeader)));
    table->setHorizontalHeaderItem(1, new QTableWidgetItem(QString::fromUtf8(SecondHeader)));
    // An empty text still gets its two cells, so a blank line keeps its number in the first
    // column.
    for (int row = 0; row < Texts.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        table->setItem(row, 1, new QTableWidgetItem(Texts.at(row)));
    }
    return table;
}

// Places each control by fixed coordinates (x, y, width, height) on a page of fixed size. Read
// tells whether the controls also get values, as the chosen tab's do; they are made either way, so
// the number of widgets is the same for both.
void MakeCommonTab(QWidget *Sheet, bool Read, const TFonts *Fonts)
{
    // The page is a plain child of the frame, which has no layout, so it keeps the size given
    // below instead of being stretched.
    auto *page = new QWidget(AddFilling(Sheet));
    if (Fonts)
        page->setFont(Fonts->Page);
    page->resize(403, 351);
    AddLabel(page, "Пароль доступа ККМ:", {6, 12, 110, 13});
    auto *password = new QLineEdit(page);
    password->setGeometry(247, 8, 154, 21);
    password->setEchoMode(QLineEdit::Password);
    AddLabel(page, "Сфера применения ККМ:", {6, 36, 127, 13});
    // Kept in an array so that the reading below can set all four in one loop; each must have at
    // least two items for index 1 to exist.
    QComboBox *lists[] = {
        AddList(page, {247, 32, 154, 21},
                {"Для торговли", "Для сферы услуг", "Для отелей и ресторанов", "Для нефтеторговли"}),
        AddList(page, {247, 56, 154, 21},
                {"1200 бод", "2400 бод", "4800 бод", "9600 бод", "14400 бод", "19200 бод", "38400 бод",
                 "57600 бод", "115200 бод"}),
        AddList(page, {247, 80, 154, 21}, {"Каждая регистрация", "После закрытия"}),
        AddList(page, {247, 104, 154, 21}, {"Полностью", "Не полностью"}),
    };
    AddLabel(page, "Скорость обмена с ПК:", {6, 60, 119, 13});
    AddLabel(page, "Способ печати чека:", {6, 84, 103, 13});
    AddLabel(page, "Отрезка:", {6, 108, 46, 13});
    AddLabel(page, "Межстрочный интервал:", {6, 134, 124, 13});
    auto *panel = new QFrame(page);
    panel->setGeometry(247, 128, 153, 25);
    auto *spacing = new QSpinBox(panel);
    spacing->setGeometry(0, 0, 153, 21);
    spacing->setRange(0, 255);
    AddLabel(page, "Номер кассы:", {6, 156, 72, 13});
    auto *number = new QSpinBox(page);
    number->setGeometry(247, 152, 153, 21);
    // Raising the least value to 1 also moves the box from its initial 0 to 1, so the tab shows 1
    // here whether read or not.
    number->setRange(1, 99);
    const struct
    {
        const char *Caption;
        QRect Geometry;
    } boxes[] = {
        {"Печать сжатым шрифтом", {6, 182, 235, 16}},
        {"Авт. открытие ящика", {246, 182, 155, 16}},
        {"Печать поля \"ИТОГО\" при первой оплате", {6, 206, 235, 16}},
        {"Расширенный Z-отчет", {246, 206, 155, 16}},
        {"Печать рекламного текста", {6, 230, 235, 16}},
        {"Производить инкассацию", {246, 230, 155, 16}},
        {"Печатать документ открытия смены", {6, 254, 235, 16}},
        {"Печатать заголовок документа в конце", {6, 278, 235, 16}},
        {"Нулевые значения счетчиков в Z-отчёте", {6, 302, 235, 16}},
        {"Программная нумерация документов", {6, 326, 235, 16}},
    };
    // Counts the boxes of a read tab, to check every third one: numbers 0, 3, 6 and 9 of the ten,
    // so four are checked.
    int nth = 0;
    for (const auto &[caption, geometry] : boxes) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), page);
        box->setGeometry(geometry);
        box->setLayoutDirection(Qt::RightToLeft); // the caption on the left
        if (Read)
            box->setChecked(nth++ % 3 == 0);
    }
    if (Read) {
        password->setText(QStringLiteral("30"));
        for (QComboBox *list : lists)
            list->setCurrentIndex(1);
        spacing->setValue(3);
        number->setValue(1);
    }
}

// Lays the tab out in two parts, a table that stretches and a panel of fixed height below it, and
// fills both when the tab is read.
void MakePaymentsTab(QWidget *Sheet, bool Read, const TFonts *Fonts)
{
    // Set on the sheet, so the labels and lists made below inherit it; the table is given its own
    // font.
    if (Fonts)
        Sheet->setFont(Fonts->Page);
    auto *layout = new QVBoxLayout(Sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QStringList names{QStringLiteral("НАЛИЧНЫМИ"),     QStringLiteral("КАРТОЙ"),
                            QStringLiteral("КРЕДИТОМ"),      QStringLiteral("ТАРОЙ"),
                            QStringLiteral("БОНУСЫ»МАГАЗИНА"), QStringLiteral("СЕРТИФИКАТОМ"),
                            QStringLiteral("ВЗАИМОЗАЧЕТОМ"), QStringLiteral("ЭЛ. ДЕНЬГАМИ"),
                            QStringLiteral("ВАУЧЕРОМ")};
    // The stretch of 1 gives the table all the height the panel leaves. A tab that is not read has
    // one row without cells, a read one nine filled rows.
    layout->addWidget(AddTable(Sheet, 180, 311, "Сп. расчета в драйвере", "Наименование", Read ? 9 : 1,
                               Read ? names : QStringList(), Fonts ? &Fonts->PaymentNames : nullptr),
                      1);
    auto *panel = new QFrame(Sheet);
    panel->setFixedHeight(103);
    layout->addWidget(panel);
    const char *const captions[] = {"Применение способа расчета 1:", "Применение способа расчета 2:",
                                    "Применение способа расчета 3:", "Признак сп. расчета по умолч.:"};
    // Rows are 24 pixels apart, a list starting 2 above its label: lists at 6, 30, 54 and 78. The
    // last ends at 99, within the panel's 103. The fourth differs from the others in its items,
    // hence the two branches.
    for (int i = 0; i < 4; ++i) {
        AddLabel(panel, captions[i], {4, 8 + 24 * i, 164, 13});
        QComboBox *list =
            i < 3 ? AddList(panel, {172, 6 + 24 * i, 181, 21},
                            {"Способ расчета запрещён", "Контроль отключать нельзя", "Контроль отключать можно"})
                  : AddList(panel, {172, 78, 181, 21},
                            {"1 - ПРЕДОПЛАТА 100%", "2 - ПРЕДОПЛАТА", "3 - АВАНС", "4 - ПОЛНЫЙ РАСЧЕТ",
                             "5 - ЧАСТИЧНЫЙ РАСЧЕТ И КРЕДИТ", "6 - ПЕРЕДАЧА В КРЕДИТ", "7 - ОПЛАТА КРЕДИТА"});
        // The first three lists take their second item, the last its fourth, "4 - ПОЛНЫЙ РАСЧЕТ".
        if (Read)
            list->setCurrentIndex(i < 3 ? 1 : 3);
    }
}

// Holds one table and nothing else, so it sets no page font. Five rows without cells stand there
// until the tab is read, which makes them ten with texts.
void MakeHeaderLinesTab(QWidget *Sheet, bool Read, const TFonts *Fonts)
{
    QWidget *frame = AddFilling(Sheet);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    const QStringList lines{QStringLiteral("   ООО \"РОМАШКА\"   "), QStringLiteral("г. Москва, ул. Лесная, д. 7"),
                            QStringLiteral("ИНН 7701234567"),        QString(),
                            QString(),                                QStringLiteral("СПАСИБО ЗА ПОКУПКУ"),
                            QStringLiteral("ЖДЕМ ВАС СНОВА!"),       QString(),
                            QString(),                                QString()};
    QTableWidget *table = AddTable(frame, 30, 277, "", "", Read ? 10 : 5, Read ? lines : QStringList(),
                                   Fonts ? &Fonts->HeaderLines : nullptr);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setShowGrid(false);
    layout->addWidget(table);
}

// Builds all three tabs whichever is chosen, so that their widgets are part of the measured
// opening; just the chosen one gets values. Fonts may be null, and is used during construction
// alone.
class TBareDialog : public QDialog
{
public:
    TBareDialog(int Tab, const TFonts *Fonts)
    {
        // CustomizeWindowHint drops the default title bar hints, leaving a title without the
        // buttons that would otherwise come with it.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setWindowTitle(QStringLiteral("Параметры оборудования"));
        setFixedSize(412, 434);
        auto *pages = new QTabWidget(this);
        pages->setGeometry(0, 0, 412, 393);
        pages->setUsesScrollButtons(false);
        MakeCommonTab(AddSheet(pages, 0, "Основные"), Tab == 0, Fonts);
        MakePaymentsTab(AddSheet(pages, 1, "Оплата"), Tab == 1, Fonts);
        MakeHeaderLinesTab(AddSheet(pages, 2, "Клише/реклама"), Tab == 2, Fonts);
        // Chosen once all the sheets are in: a tab widget shows its current sheet alone, and the
        // process waits for the paint of exactly this one.
        pages->setCurrentIndex(Tab);
        int left = 4;
        for (const char *caption : {"Экспорт", "Импорт", "OK", "Отмена", "Применить"}) {
            auto *button = new QPushButton(QString::fromUtf8(caption), this);
            // Push buttons in a QDialog are auto-default unless told otherwise, and one of them
            // would then be made the default button, which a style may draw differently.
            button->setAutoDefault(false);
            button->setGeometry(left, 402, 68, 25);
            // Steps of 72 leave 4 pixels between buttons, except after the second, where 120 sets
            // the first pair apart: lefts of 4, 76, 196, 268 and 340. The last ends at 408 of the
            // dialog's 412.
            left += left == 76 ? 120 : 72;
        }
    }
};

} // namespace

// Makes the application first, since it takes Qt's own options out of argv and Parse() refuses an
// argument it does not know. The normal end is not a return from here but the exit inside
// TEndAtFirstPaint, with status 0; status 2 means wrong arguments.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const FirstPaint::TArguments arguments = FirstPaint::TArguments::Parse(argc, argv);
    // This must come before the next object is made, which uses Tab as an index into the sheet
    // names.
    if (arguments.Tab < 0) {
        std::fprintf(stderr, "usage: first_opening_bare <tab 0-2> [--census] [--design-fonts]\n");
        return 2;
    }
    // Installed before the dialog exists, so that its first paint cannot be missed.
    FirstPaint::TEndAtFirstPaint end(arguments);
    end.MarkOpening();
    // Made after the opening is marked, so the cost of the fonts counts as part of it.
    const std::optional<TFonts> fonts = arguments.DesignFonts ? std::optional(DesignFonts()) : std::nullopt;
    TBareDialog dialog(arguments.Tab, fonts ? &*fonts : nullptr);
    // Runs the event loop in which the chosen sheet is painted and the process ends. The lines
    // below are reached if the dialog closes before that, and give status 3, as the time limit
    // does.
    dialog.exec();
    std::fprintf(stderr, "first_opening_bare: the dialog closed before its tab was painted\n");
    return 3;
}
