#include "platform/Gauge.h"
#include "components/QalModalForm.h"
#include "components/QalProgressForm.h"
#include "components/QalWindowUtils.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

class TestProgressForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void construction_data();
    void construction();
    void repaintsOnlyWhenTheFilledWidthChanges_data();
    void repaintsOnlyWhenTheFilledWidthChanges();
    void filledWidth_data();
    void filledWidth();
    void gaugeLooksAsAWindowsPanel_data();
    void gaugeLooksAsAWindowsPanel();
    void stepByPastTheMaximum();
    void setStatusPaintsAtOnce();
    void closeRequestLeavesItOpen();
    void escape_data();
    void escape();
    void escapeEndsAModalShowingWithoutHandler();
    void disablesTheTaskWhileShown();
    void showAndHideRunOncePerShowing();
    void fitFormToFont_data();
    void fitFormToFont();
    void applyFontToChildrenKeepsOwnSizes();
};

namespace {

constexpr int TestTimeout = 30000;

class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// Shown, exposed and with every pending paint done, so that only what follows paints.
std::unique_ptr<TQalProgressForm> ShownAndSettled(int Min, int Max)
{
    auto form = TQalProgressForm::CreateShown(Min, Max);
    if (!QTest::qWaitForWindowExposed(form.get(), TestTimeout))
        return nullptr;
    QCoreApplication::processEvents();
    return form;
}

// A gauge's picture drawn the plain way: Qt's sunken Windows panel, the two parts of the bar
// and the percentage centred by drawText on either side of the edge.
class TPlainGauge : public QWidget
{
public:
    explicit TPlainGauge(const TGauge &Model)
        : FModel(Model)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFont(Model.font());
        resize(Model.size());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        qDrawWinPanel(&painter, rect(), palette(), true);
        const QRect inner = rect().adjusted(2, 2, -2, -2);
        if (inner.isEmpty())
            return;
        const qint64 range = qint64(FModel.MaxValue()) - FModel.MinValue();
        const qint64 done = range > 0 ? qint64(FModel.Progress()) - FModel.MinValue() : 0;
        const int filled = range > 0 ? int(inner.width() * done / range) : 0;
        const QString text = QStringLiteral("%1%").arg(range > 0 ? done * 100 / range : 0);
        const QRect left(inner.left(), inner.top(), filled, inner.height());
        const QRect right(inner.left() + filled, inner.top(), inner.width() - filled, inner.height());
        painter.fillRect(left, FModel.ForeColor());
        painter.fillRect(right, FModel.BackColor());
        painter.setClipRect(left);
        painter.setPen(FModel.BackColor());
        painter.drawText(inner, Qt::AlignCenter, text);
        painter.setClipRect(right);
        painter.setPen(FModel.ForeColor());
        painter.drawText(inner, Qt::AlignCenter, text);
    }

private:
    const TGauge &FModel;
};

// The pixels of Widget as its window shows them now, without painting anything.
QImage OnScreen(const QWidget *Widget)
{
    const QPoint at = Widget->mapTo(Widget->window(), QPoint(0, 0));
    const QPixmap shown = Widget->screen()->grabWindow(Widget->window()->winId(), at.x(), at.y(), Widget->width(),
                                                       Widget->height());
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Rendered(QWidget &Widget)
{
    QImage image(Widget.size(), QImage::Format_RGB32);
    // What an opaque widget leaves unpainted shows.
    image.fill(Qt::magenta);
    Widget.render(&image);
    return image;
}

class TCountingForm : public TQalModalForm
{
public:
    int Shows = 0;
    int Hides = 0;

protected:
    void DoShow() override
    {
        ++Shows;
        TQalModalForm::DoShow();
    }
    void DoHide() override
    {
        ++Hides;
        TQalModalForm::DoHide();
    }
};

} // namespace

void TestProgressForm::initTestCase()
{
    QApplication::setApplicationDisplayName(QStringLiteral("Тест прогресса"));
}

void TestProgressForm::construction_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("buttonShown");

    QTest::newRow("no button") << QString() << false;
    QTest::newRow("button") << QStringLiteral("Прервать") << true;
}

void TestProgressForm::construction()
{
    QFETCH(QString, caption);
    QFETCH(bool, buttonShown);

    const auto form = TQalProgressForm::CreateShown(0, 10, caption);
    QVERIFY(form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Тест прогресса"));
    QVERIFY(!(form->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint)));
    QCOMPARE(form->size(), QSize(382, 96));
    QCOMPARE(form->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form->font().pointSize(), 8);
    QCOMPARE(form->Gauge->geometry(), QRect(4, 28, 373, 28));
    QCOMPARE(form->btnButton->isVisible(), buttonShown);
    if (buttonShown)
        QCOMPARE(form->btnButton->text(), caption);
    QCOMPARE(form->ProgressPos(), 0);
    QCOMPARE(form->FilledWidth(), 0);
    QCOMPARE(form->Gauge->Progress(), 0);
}

void TestProgressForm::repaintsOnlyWhenTheFilledWidthChanges_data()
{
    QTest::addColumn<int>("max");

    QTest::newRow("more steps than pixels") << 651;
    QTest::newRow("fewer steps than pixels") << 100;
    QTest::newRow("a few more steps than pixels") << 394;
    QTest::newRow("minimum equals maximum") << 0;
}

void TestProgressForm::repaintsOnlyWhenTheFilledWidthChanges()
{
    QFETCH(int, max);

    const auto form = ShownAndSettled(0, max);
    QVERIFY(form);
    QCOMPARE(form->Gauge->width(), 373);
    // The bar inside the gauge's two-pixel frame.
    constexpr int Bar = 369;
    QCOMPARE(form->Gauge->BarWidth(), Bar);
    auto *paints = new TPaintCounter(form->Gauge);

    int previousWidth = 0;
    int expectedPaints = 0;
    const int steps = max > 0 ? max : 20;
    for (int step = 1; step <= steps; ++step) {
        const int before = paints->Count;
        form->StepBy(1);
        const int width = max > 0 ? Bar * step / max : 0;
        QCOMPARE(form->FilledWidth(), width);
        QCOMPARE(form->Gauge->FilledWidth(), width);
        // A new fill is painted within the step, and only a new fill.
        const int expected = width != previousWidth ? 1 : 0;
        QVERIFY2(paints->Count - before == expected, qPrintable(QStringLiteral("step %1").arg(step)));
        // What the step painted leaves on the screen the gauge's whole picture.
        if (expected) {
            const QImage shown = OnScreen(form->Gauge);
            QVERIFY2(!shown.isNull(), "the window's pixels cannot be read");
            const int counted = paints->Count;
            const QImage whole = form->Gauge->grab().toImage().convertToFormat(QImage::Format_RGB32);
            paints->Count = counted; // the comparison's own paint
            QVERIFY2(shown == whole, qPrintable(QStringLiteral("step %1 shows another picture").arg(step)));
        }
        expectedPaints += expected;
        previousWidth = width;
    }
    QCOMPARE(paints->Count, expectedPaints);
    QCOMPARE(paints->Count, std::min(max, Bar));
    QCOMPARE(form->Gauge->Progress(), max > 0 ? max : 0);

    // Back to a narrower percentage: nothing of the wider one stays.
    form->SetPosition(max * 19 / 20);
    QCOMPARE(OnScreen(form->Gauge), form->Gauge->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestProgressForm::filledWidth_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("filledWidth");

    // The gauge's bar is 369 pixels wide.
    QTest::newRow("truncated") << 0 << 651 << 2 << 1;
    QTest::newRow("full") << 0 << 651 << 651 << 369;
    QTest::newRow("position itself, not its distance from the minimum") << 100 << 751 << 100 << 56;
    QTest::newRow("negative truncates toward zero") << 0 << 651 << -2 << -1;
    QTest::newRow("empty range") << 5 << 5 << 3 << 0;
    QTest::newRow("32-bit product") << 0 << 10 << 6000000 << -208096729;
}

void TestProgressForm::filledWidth()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, position);
    QFETCH(int, filledWidth);

    TQalProgressForm form(min, max);
    form.SetPosition(position);
    QCOMPARE(form.ProgressPos(), position);
    QCOMPARE(form.FilledWidth(), filledWidth);
}

void TestProgressForm::gaugeLooksAsAWindowsPanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QFont>("laterFont"); // set after a first paint, when it is not the font

    const QFont dialog = DialogFont();
    QFont large(QStringLiteral("DejaVu Sans"), 14);
    large.setBold(true);
    const QSize shown(373, 28);
    QTest::newRow("empty") << shown << dialog << 0 << 651 << 0 << dialog;
    QTest::newRow("first pixel") << shown << dialog << 0 << 651 << 2 << dialog;
    QTest::newRow("edge through the text") << shown << dialog << 0 << 651 << 325 << dialog;
    QTest::newRow("full") << shown << dialog << 0 << 651 << 651 << dialog;
    QTest::newRow("larger font") << QSize(100, 20) << large << 0 << 10 << 4 << large;
    QTest::newRow("font changed after a paint") << shown << dialog << 0 << 651 << 300 << large;
    QTest::newRow("minimum below zero") << QSize(60, 40) << dialog << -50 << 50 << 0 << dialog;
    QTest::newRow("empty range") << shown << dialog << 7 << 7 << 7 << dialog;
    QTest::newRow("one pixel of bar") << QSize(5, 5) << dialog << 0 << 651 << 651 << dialog;
    QTest::newRow("frame only") << QSize(4, 4) << dialog << 0 << 651 << 400 << dialog;
}

void TestProgressForm::gaugeLooksAsAWindowsPanel()
{
    QFETCH(QSize, size);
    QFETCH(QFont, font);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, progress);
    QFETCH(QFont, laterFont);

    TGauge gauge;
    gauge.setFont(font);
    gauge.resize(size);
    gauge.SetMinValue(min);
    gauge.SetMaxValue(max);
    gauge.SetProgress(progress);
    if (laterFont != font) {
        Rendered(gauge);
        gauge.setFont(laterFont);
    }

    TPlainGauge plain(gauge);
    const QImage expected = Rendered(plain);
    const QImage actual = Rendered(gauge);
    if (actual != expected) {
        expected.save(QDir::temp().filePath(QStringLiteral("gauge-expected.png")));
        actual.save(QDir::temp().filePath(QStringLiteral("gauge-actual.png")));
    }
    QVERIFY(actual == expected);
}

void TestProgressForm::stepByPastTheMaximum()
{
    const auto form = TQalProgressForm::CreateShown(0, 3);
    QVERIFY(form->StepBy(1));
    QVERIFY(form->StepBy(1));
    QVERIFY(!form->StepBy(1));
    QVERIFY(!form->StepBy(1));
    QVERIFY(!form->StepBy(2));
    QCOMPARE(form->ProgressPos(), 6);
    QCOMPARE(form->Gauge->Progress(), 3);
}

void TestProgressForm::setStatusPaintsAtOnce()
{
    const auto form = ShownAndSettled(0, 10);
    QVERIFY(form);
    auto *paints = new TPaintCounter(form->lblStatus);

    form->SetStatus(QStringLiteral("Чтение настроек"));
    QCOMPARE(form->lblStatus->text(), QStringLiteral("Чтение настроек"));
    QCOMPARE(form->lblStatus->pos(), QPoint(4, 8));
    QCOMPARE(form->lblStatus->size(), form->lblStatus->sizeHint());
    QCOMPARE(paints->Count, 1);

    form->SetStatus(QStringLiteral("Запись"));
    QCOMPARE(form->lblStatus->size(), form->lblStatus->sizeHint());
    QCOMPARE(paints->Count, 2);
}

void TestProgressForm::closeRequestLeavesItOpen()
{
    const auto form = ShownAndSettled(0, 10);
    QVERIFY(form);
    QVERIFY(!form->close());
    QCloseEvent windowManagerClose;
    QApplication::sendEvent(form.get(), &windowManagerClose);
    QVERIFY(!windowManagerClose.isAccepted());
    QCoreApplication::processEvents();
    QVERIFY(form->isVisible());
}

void TestProgressForm::escape_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<int>("handlerRuns");

    QTest::newRow("no button") << QString() << true << 0;
    QTest::newRow("button without handler") << QStringLiteral("Отмена") << false << 0;
    QTest::newRow("button with handler") << QStringLiteral("Стоп") << true << 1;
}

void TestProgressForm::escape()
{
    QFETCH(QString, caption);
    QFETCH(bool, withHandler);
    QFETCH(int, handlerRuns);

    int runs = 0;
    std::function<void()> handler;
    if (withHandler)
        handler = [&runs] { ++runs; };
    const auto form = TQalProgressForm::CreateShown(0, 10, caption, handler);
    QVERIFY(QTest::qWaitForWindowExposed(form.get(), TestTimeout));

    QTest::keyClick(form.get(), Qt::Key_Escape);
    QCOMPARE(runs, handlerRuns);
    // Shown for an operation, the form stays until its caller frees it.
    QVERIFY(form->isVisible());
}

void TestProgressForm::escapeEndsAModalShowingWithoutHandler()
{
    TQalProgressForm form(0, 10, QStringLiteral("Отмена"));
    bool pressed = false;
    QTimer::singleShot(0, &form, [&form, &pressed] {
        if (QTest::qWaitForWindowExposed(&form, TestTimeout))
            QTest::keyClick(&form, Qt::Key_Escape);
        pressed = true;
        // Still open means the key did nothing: end the showing so the test can fail.
        if (form.isVisible())
            form.done(QDialog::Accepted);
    });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QVERIFY(pressed);
}

void TestProgressForm::disablesTheTaskWhileShown()
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main, TestTimeout));
    main.activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &main, TestTimeout);

    QWidget alreadyDisabled;
    alreadyDisabled.setEnabled(false);
    alreadyDisabled.show();
    QWidget hidden;
    auto *closedMeanwhile = new QWidget;
    closedMeanwhile->show();

    auto form = TQalProgressForm::CreateShown(0, 10);
    QVERIFY(!main.isEnabled());
    QVERIFY(!closedMeanwhile->isEnabled());
    QVERIFY(form->isEnabled());
    form->activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form.get(), TestTimeout);

    delete closedMeanwhile;
    form.reset();

    QVERIFY(main.isEnabled());
    QVERIFY(!alreadyDisabled.isEnabled());
    QVERIFY(hidden.isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &main, TestTimeout);
}

void TestProgressForm::showAndHideRunOncePerShowing()
{
    QWidget other;
    other.show();
    TCountingForm form;
    form.show();
    form.show();
    QVERIFY(!other.isEnabled());
    // Minimising and restoring reach the form as spontaneous hide and show events.
    form.setWindowState(Qt::WindowMinimized);
    QVERIFY(!other.isEnabled());
    form.setWindowState(Qt::WindowNoState);
    QVERIFY(!other.isEnabled());
    QCOMPARE(form.Shows, 1);
    QCOMPARE(form.Hides, 0);
    form.hide();
    form.hide();
    QVERIFY(other.isEnabled());
    form.show();
    QVERIFY(!other.isEnabled());
    form.hide();
    QCOMPARE(form.Shows, 2);
    QCOMPARE(form.Hides, 2);
    QVERIFY(other.isEnabled());
}

void TestProgressForm::fitFormToFont_data()
{
    QTest::addColumn<QSize>("formSize");
    QTest::addColumn<double>("fontPoints"); // 0: no font
    QTest::addColumn<QSize>("reserved");
    QTest::addColumn<double>("expectedK");

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::newRow("no font") << QSize(200, 100) << 0.0 << QSize(0, 0) << 1.0;
    QTest::newRow("same size") << QSize(200, 100) << 8.0 << QSize(0, 0) << 1.0;
    QTest::newRow("twice the font") << QSize(200, 100) << 16.0 << QSize(0, 0) << 2.0;
    QTest::newRow("half the font") << QSize(200, 100) << 4.0 << QSize(0, 0) << 0.5;
    const int wide = screen.width() * 3 / 4;
    QTest::newRow("screen width caps")
        << QSize(wide, 100) << 16.0 << QSize(0, 0) << double(screen.width()) / wide;
    QTest::newRow("reserved height caps")
        << QSize(200, 100) << 16.0 << QSize(0, screen.height() - 150) << 1.5;
}

void TestProgressForm::fitFormToFont()
{
    QFETCH(QSize, formSize);
    QFETCH(double, fontPoints);
    QFETCH(QSize, reserved);
    QFETCH(double, expectedK);

    QWidget form;
    QFont formFont(QStringLiteral("Courier New"), 8);
    form.setFont(formFont);
    form.resize(formSize);
    auto *child = new QWidget(&form);
    child->setGeometry(10, 10, 50, 21);
    auto *grandChild = new QWidget(child);
    grandChild->setGeometry(3, 4, 30, 9);

    QFont font(QStringLiteral("MS Sans Serif"), 8);
    if (fontPoints > 0)
        font.setPointSizeF(fontPoints);
    const double k = FitFormToFont(&form, fontPoints > 0 ? &font : nullptr, reserved.width(),
                                   reserved.height());
    QCOMPARE(k, expectedK);

    const long m = std::abs(k - 1) < 0.0001 ? 1000 : std::lrint(k * 1000);
    const auto scaled = [m](int v) { return int(std::lround(v * m / 1000.0)); };
    QCOMPARE(form.size(), QSize(scaled(formSize.width()), scaled(formSize.height())));
    QCOMPARE(child->geometry(), QRect(scaled(10), scaled(10), scaled(50), scaled(21)));
    QCOMPARE(grandChild->geometry(), QRect(scaled(3), scaled(4), scaled(30), scaled(9)));
    QCOMPARE(form.font(), fontPoints > 0 ? font : formFont);
    QCOMPARE(child->font(), form.font());
}

void TestProgressForm::applyFontToChildrenKeepsOwnSizes()
{
    QWidget form;
    form.setFont(QFont(QStringLiteral("Courier New"), 8));
    auto *plain = new QWidget(&form);
    auto *ownFont = new QLabel(plain);
    ownFont->setFont(QFont(QStringLiteral("Courier New"), 12));

    QFont font(QStringLiteral("MS Sans Serif"), 10);
    font.setBold(true);
    font.setItalic(true);
    form.setFont(font);
    ApplyFontToChildren(&form, font);

    QCOMPARE(plain->font(), font);
    QCOMPARE(ownFont->font().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(ownFont->font().bold());
    QVERIFY(ownFont->font().italic());
    QCOMPARE(ownFont->font().pointSize(), 12);
}

QTEST_MAIN(TestProgressForm)
#include "tst_progressform.moc"
