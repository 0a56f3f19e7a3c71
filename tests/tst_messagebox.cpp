#include "components/QalMessageBox.h"
#include "platform/Exception.h"
#include "components/ExceptionDisplay.h"
#include "components/QalModalForm.h"

#include "TestSupport.h"

#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtTest>

#include <functional>

namespace {

const QString Text = QStringLiteral("Текст сообщения");

// Shows a box and runs Act on it from inside its modal loop. A box that Act leaves open is
// ended with -1, so a broken answer fails the test instead of hanging it.
int Answer(const QString &Message, quint32 Flags, const std::function<void(TfrmQalMessageBox *)> &Act)
{
    WhenModal([Act](QWidget *Modal) {
        if (auto *box = qobject_cast<TfrmQalMessageBox *>(Modal))
            Act(box);
        if (Modal->isVisible())
            static_cast<QDialog *>(Modal)->done(-1);
    });
    return ShowMessageBox(Message, Flags);
}

QPushButton *Button(QWidget *Box, int Number)
{
    return Box->findChild<QPushButton *>(QStringLiteral("btn%1").arg(Number));
}

void PressKey(TfrmQalMessageBox *Box, Qt::Key Key)
{
    QWidget *target = Box->focusWidget() ? Box->focusWidget() : Box;
    QTest::keyClick(target, Key);
}

// The picture the box should show: Icon (-1: none) filling a picture of Size on the box's background.
QImage Picture(const QWidget *Box, const QPixmap &Shown, int Icon)
{
    const QSize size = Shown.deviceIndependentSize().toSize();
    QPixmap picture(Shown.size());
    picture.setDevicePixelRatio(Shown.devicePixelRatio());
    picture.fill(Box->palette().color(Box->backgroundRole()));
    if (Icon >= 0) {
        QPainter painter(&picture);
        Box->style()->standardIcon(QStyle::StandardPixmap(Icon), nullptr, Box).paint(&painter, QRect(QPoint(0, 0), size));
    }
    return picture.toImage();
}

int ScreenWidth()
{
    return QGuiApplication::primaryScreen()->geometry().width();
}

// A one-line text at least Width pixels wide in the dialog font.
QString TextWiderThan(int Width)
{
    const QFontMetrics metrics(DialogFont());
    QString text;
    for (int i = 1; metrics.horizontalAdvance(text) <= Width; ++i)
        text += QStringLiteral("слово%1 ").arg(i);
    return text.trimmed();
}

struct Geometry
{
    QRect Box;
    QRect Label;
    QRect Icon;
    QList<QRect> Buttons;
    bool Wraps = false;
    int WrappedHeight = 0;
};

Geometry GeometryOf(const QString &Message, quint32 Flags)
{
    Geometry seen;
    Answer(Message, Flags, [&seen](TfrmQalMessageBox *Box) {
        seen.Box = QRect(Box->pos(), Box->size());
        seen.Label = Box->lblText->geometry();
        seen.Icon = Box->imgIcon->geometry();
        seen.Wraps = Box->lblText->wordWrap();
        seen.WrappedHeight = Box->lblText->heightForWidth(Box->lblText->width());
        for (const QPushButton *button : Box->Buttons())
            seen.Buttons << button->geometry();
        Box->Buttons().constFirst()->click();
    });
    return seen;
}

} // namespace

class Test_messagebox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonSets_data();
    void buttonSets();
    void focusAndEnter_data();
    void focusAndEnter();
    void icon_data();
    void icon();
    void textShownAsGiven_data();
    void textShownAsGiven();
    void geometry_data();
    void geometry();
    void wideTextWraps();
    void centerOnWorkArea_data();
    void centerOnWorkArea();
    void timeout_data();
    void timeout();
    void errorDisplayUsesTheBox();
};

void Test_messagebox::buttonSets_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<int>("defaultButton");   // 0: none
    QTest::addColumn<int>("escapeResult");
    QTest::addColumn<int>("closeResult");

    QTest::newRow("0 OK") << 0u << QStringList{QStringLiteral("ОК")} << QList<int>{1} << 1 << 1 << 1;
    QTest::newRow("1 OK/Cancel") << 1u << QStringList{QStringLiteral("ОК"), QStringLiteral("Отмена")}
                                 << QList<int>{1, 2} << 1 << 2 << 2;
    QTest::newRow("2 Abort/Retry/Ignore")
        << 2u << QStringList{QStringLiteral("Прервать"), QStringLiteral("Повторить"), QStringLiteral("Игнорировать")}
        << QList<int>{3, 4, 5} << 0 << 5 << 5;
    QTest::newRow("3 Yes/No/Cancel") << 3u
                                     << QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}
                                     << QList<int>{6, 7, 2} << 1 << 2 << 2;
    QTest::newRow("4 Yes/No") << 4u << QStringList{QStringLiteral("Да"), QStringLiteral("Нет")} << QList<int>{6, 7}
                              << 1 << 7 << 7;
    QTest::newRow("5 Retry/Cancel") << 5u << QStringList{QStringLiteral("Повторить"), QStringLiteral("Отмена")}
                                    << QList<int>{4, 2} << 1 << 2 << 2;
    QTest::newRow("6 unknown: OK") << 6u << QStringList{QStringLiteral("ОК")} << QList<int>{1} << 1 << 1 << 1;
    QTest::newRow("15 unknown, icon bits: OK")
        << 0x3Fu << QStringList{QStringLiteral("ОК")} << QList<int>{1} << 1 << 1 << 1;
}

void Test_messagebox::buttonSets()
{
    QFETCH(quint32, flags);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, results);
    QFETCH(int, defaultButton);
    QFETCH(int, escapeResult);
    QFETCH(int, closeResult);

    TfrmQalMessageBox prepared;
    prepared.SetTag(flags);
    prepared.Prepare();
    QStringList shownCaptions;
    int defaultShown = 0;
    for (int i = 1; i <= prepared.Buttons().size(); ++i) {
        QPushButton *button = Button(&prepared, i);
        QVERIFY2(button, qPrintable(QStringLiteral("btn%1").arg(i)));
        QCOMPARE(button, prepared.Buttons().at(i - 1));
        QCOMPARE(button->size(), QSize(80, 25));
        shownCaptions << button->text();
        if (button->isDefault()) {
            QCOMPARE(defaultShown, 0);
            defaultShown = i;
        }
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(defaultShown, defaultButton);
    QCOMPARE(prepared.CloseResult(), closeResult);

    for (int i = 0; i < results.size(); ++i) {
        const int result = Answer(Text, flags, [i](TfrmQalMessageBox *Box) { Button(Box, i + 1)->click(); });
        QCOMPARE(result, results.at(i));
    }
    QCOMPARE(Answer(Text, flags, [](TfrmQalMessageBox *Box) { PressKey(Box, Qt::Key_Escape); }), escapeResult);
    QCOMPARE(Answer(Text, flags, [](TfrmQalMessageBox *Box) { Box->close(); }), closeResult);
}

void Test_messagebox::focusAndEnter_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("enterResult");

    QTest::newRow("OK") << 0x10u << QStringLiteral("btn1") << 1;
    QTest::newRow("Yes/No") << 4u << QStringLiteral("btn1") << 6;
    QTest::newRow("Yes/No, focus on No") << 0x104u << QStringLiteral("btn2") << 7;
    QTest::newRow("Abort/Retry/Ignore") << 2u << QStringLiteral("btn1") << 3;
    QTest::newRow("Abort/Retry/Ignore, focus 1") << 0x102u << QStringLiteral("btn2") << 4;
    QTest::newRow("Abort/Retry/Ignore, focus 2") << 0x202u << QStringLiteral("btn3") << 5;
    QTest::newRow("Yes/No/Cancel, focus 2") << 0x223u << QStringLiteral("btn3") << 2;
    QTest::newRow("focus past the set: first") << 0x302u << QStringLiteral("btn1") << 3;
    QTest::newRow("focus 15 on OK: first") << 0xF00u << QStringLiteral("btn1") << 1;
}

void Test_messagebox::focusAndEnter()
{
    QFETCH(quint32, flags);
    QFETCH(QString, focused);
    QFETCH(int, enterResult);

    QString focusedSeen;
    const int result = Answer(Text, flags, [&focusedSeen](TfrmQalMessageBox *Box) {
        focusedSeen = Box->focusWidget() ? Box->focusWidget()->objectName() : QString();
        PressKey(Box, Qt::Key_Return);
    });
    QCOMPARE(focusedSeen, focused);
    QCOMPARE(result, enterResult);
}

void Test_messagebox::icon_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("icon");   // -1: none

    QTest::newRow("stop") << 0x10u << int(QStyle::SP_MessageBoxCritical);
    QTest::newRow("question") << 0x24u << int(QStyle::SP_MessageBoxQuestion);
    QTest::newRow("exclamation") << 0x30u << int(QStyle::SP_MessageBoxWarning);
    QTest::newRow("information") << 0x41u << int(QStyle::SP_MessageBoxInformation);
    QTest::newRow("none") << 0x00u << -1;
    QTest::newRow("0x50: none") << 0x50u << -1;
    QTest::newRow("0xF0: none") << 0xF0u << -1;
}

void Test_messagebox::icon()
{
    QFETCH(quint32, flags);
    QFETCH(int, icon);

    QImage shown;
    QImage expected;
    QImage blank;
    QRect place;
    QPoint textAt;
    bool stopIcon = false;
    Answer(Text, flags, [&](TfrmQalMessageBox *Box) {
        const QPixmap picture = Box->imgIcon->pixmap();
        shown = picture.toImage();
        expected = Picture(Box, picture, icon);
        blank = Picture(Box, picture, -1);
        place = Box->imgIcon->geometry();
        textAt = Box->lblText->pos();
        stopIcon = ShowsStopIcon(Box);
        CloseMessage(Box);
    });
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, expected);
    QCOMPARE(shown != blank, icon >= 0);
    QCOMPARE(place, QRect(10, 10, 32, 32));
    QCOMPARE(textAt, QPoint(60, 20));
    QCOMPARE(stopIcon, icon == int(QStyle::SP_MessageBoxCritical));
}

void Test_messagebox::textShownAsGiven_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringLiteral("Введено некорректное число!");
    QTest::newRow("ampersands") << QStringLiteral("Сохранить && выйти? Да & нет");
    QTest::newRow("markup") << QStringLiteral("<b>не жирный</b>");
    QTest::newRow("two lines") << QStringLiteral("Первая строка\nвторая строка");
}

void Test_messagebox::textShownAsGiven()
{
    QFETCH(QString, text);

    QString label;
    QString copy;
    QSize labelSize;
    QSize textSize;
    QString title;
    Answer(text, 0x40, [&](TfrmQalMessageBox *Box) {
        label = ShownMessage(Box);
        copy = Box->stText->text();
        labelSize = Box->lblText->size();
        // The extent of the very characters, with no mnemonic or markup taken out.
        textSize = QFontMetrics(Box->lblText->font()).boundingRect(QRect(), Qt::TextExpandTabs, text).size();
        title = Box->windowTitle();
        CloseMessage(Box);
    });
    QCOMPARE(label, text);
    QCOMPARE(copy, text);
    QCOMPARE(labelSize, textSize);
    QCOMPARE(title, QGuiApplication::applicationDisplayName());
}

void Test_messagebox::geometry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("flags");

    QTest::newRow("short text, one button") << QStringLiteral("Текст") << 0x10u;
    QTest::newRow("short text, three buttons") << QStringLiteral("Текст") << 0x23u;
    QTest::newRow("no icon, two buttons") << QStringLiteral("Сообщение") << 0x01u;
    QTest::newRow("text wider than the buttons")
        << QStringLiteral("Текст, который заметно шире ряда из двух кнопок внизу окна") << 0x34u;
    QTest::newRow("text lower than the icon")
        << QStringLiteral("Первая строка\nвторая строка\nтретья строка\nчетвёртая строка") << 0x30u;
}

void Test_messagebox::geometry()
{
    QFETCH(QString, text);
    QFETCH(quint32, flags);

    const Geometry seen = GeometryOf(text, flags);
    const int count = int(seen.Buttons.size());
    QVERIFY(count > 0);
    QVERIFY(!seen.Wraps);
    QCOMPARE(seen.Label.topLeft(), QPoint(60, 20));
    QCOMPARE(seen.Icon, QRect(10, 10, 32, 32));

    // 10 pixels around the text and the button row, 10 between buttons, 6 above and below them.
    const int rowWidth = 80 * count + 10 * (count - 1);
    QCOMPARE(seen.Box.width(), std::max(seen.Label.x() + seen.Label.width() + 10, rowWidth + 20));
    const int buttonsTop = std::max(seen.Label.y() + seen.Label.height(), 42) + 6;
    for (int i = 0; i < count; ++i) {
        QCOMPARE(seen.Buttons.at(i).size(), QSize(80, 25));
        QCOMPARE(seen.Buttons.at(i).top(), buttonsTop);
        QCOMPARE(seen.Buttons.at(i).left(), (seen.Box.width() - rowWidth) / 2 + 90 * i);
    }
    QCOMPARE(seen.Box.height(), buttonsTop + 25 + 6);

    const QRect area = WorkArea();
    QCOMPARE(seen.Box.topLeft(), QPoint(area.left() + (area.width() - seen.Box.width()) / 2,
                                        area.top() + (area.height() - seen.Box.height()) / 2));
}

void Test_messagebox::wideTextWraps()
{
    const int screenWidth = ScreenWidth();
    const QString text = TextWiderThan(screenWidth);
    const Geometry seen = GeometryOf(text, 0x14);

    QVERIFY(seen.Wraps);
    QCOMPARE(seen.Box.width(), screenWidth - 20);
    QCOMPARE(seen.Label, QRect(60, 20, screenWidth - 20 - 70, seen.WrappedHeight));
    QVERIFY(seen.Label.height() >= 2 * QFontMetrics(DialogFont()).height());
    QCOMPARE(seen.Buttons.size(), 2);
    QCOMPARE(seen.Buttons.at(0).left(), (seen.Box.width() - 170) / 2);
    QCOMPARE(seen.Buttons.at(0).top(), seen.Label.bottom() + 1 + 6);
    QCOMPARE(seen.Box.height(), seen.Label.bottom() + 1 + 6 + 25 + 6);
}

void Test_messagebox::centerOnWorkArea_data()
{
    // The form's size as the work area's size plus a difference; the expected offset from the
    // work area's top left corner. Halves are truncated toward zero, also when the form is larger.
    QTest::addColumn<QSize>("difference");
    QTest::addColumn<QPoint>("offset");

    QTest::newRow("even") << QSize(-100, -300) << QPoint(50, 150);
    QTest::newRow("odd") << QSize(-99, -301) << QPoint(49, 150);
    QTest::newRow("same size") << QSize(0, 0) << QPoint(0, 0);
    QTest::newRow("larger, odd") << QSize(201, 3) << QPoint(-100, -1);
}

void Test_messagebox::centerOnWorkArea()
{
    QFETCH(QSize, difference);
    QFETCH(QPoint, offset);

    const QRect area = WorkArea();
    QCOMPARE(area, QGuiApplication::primaryScreen()->availableGeometry());
    for (const bool designed : {true, false}) {
        QDialog form;
        form.resize(area.size() + difference);
        form.move(3, 4);
        CenterOnWorkArea(&form, designed);
        QCOMPARE(form.pos(), area.topLeft() + offset);
        QCOMPARE(form.size(), area.size() + difference);
    }
}

void Test_messagebox::timeout_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("timeoutResult");
    QTest::addColumn<int>("expected");

    QTest::newRow("first button") << 4u << 0 << 6;
    QTest::newRow("first button, focus on another") << 0x104u << 0 << 6;
    QTest::newRow("first button of Abort/Retry/Ignore") << 2u << 0 << 3;
    QTest::newRow("timeout result, any buttons") << 4u << 6 << 6;
    QTest::newRow("timeout result not a button's") << 0u << 3 << 3;
    QTest::newRow("cancel as timeout result becomes the close result") << 4u << 2 << 7;
}

void Test_messagebox::timeout()
{
    QFETCH(quint32, flags);
    QFETCH(int, timeoutResult);
    QFETCH(int, expected);

    // Nothing answers the box; only its own timer may end it. The guard ends a box that never
    // times out, and says so.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&guardFired] {
        guardFired = true;
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            modal->done(-1);
    });
    guard.start(10000);

    const int result = ShowMessageBox(Text, flags, 50, timeoutResult);
    QVERIFY(!guardFired);
    QCOMPARE(result, expected);
}

void Test_messagebox::errorDisplayUsesTheBox()
{
    // Without a timeout the box waits for an answer.
    bool answered = false;
    QString shown;
    bool stopIcon = false;
    QStringList buttons;
    WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *Box) {
        shown = ShownMessage(Box);
        stopIcon = ShowsStopIcon(Box);
        for (const QPushButton *button : static_cast<TfrmQalMessageBox *>(Box)->Buttons())
            buttons << button->text();
        answered = true;
        CloseMessage(Box);
    });
    HandleExceptions(nullptr, [] { throw Exception(QStringLiteral("Нет связи с ККМ")); });
    QVERIFY(answered);
    QCOMPARE(shown, QStringLiteral("Нет связи с ККМ"));
    QVERIFY(stopIcon);
    QCOMPARE(buttons, QStringList{QStringLiteral("ОК")});
}

QTEST_MAIN(Test_messagebox)
#include "tst_messagebox.moc"
