// A host may create and destroy its QApplication more than once while the library stays loaded.
// What the components keep for the application (the dialog font, the edit buttons' repeat timer,
// the desktop's work area) must go with the application it was made for and be made afresh for
// the next; under the sanitizer build a use of an object freed with the first application fails.

#include "components/QalEditButtons.h"
#include "components/QalMessageBox.h"
#include "components/QalModalForm.h"
#include "components/QalNumberEdit.h"
#include "exchangeui/Wizard_SelectSettings.h"
#include "platform/ApplicationLocal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

class TestApplicationLifetime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueGoesWithItsApplication();
    void valueWhoseHolderGoesFirst();
    void componentsUnderTwoApplications();
};

namespace {

constexpr int Timeout = 10000;

// An application for one part of a test, on the offscreen platform, optionally with a screen of
// its own.
class TApplication
{
public:
    explicit TApplication(const QString &Platform = QString())
    {
        FArguments = {QByteArrayLiteral("tst_applicationlifetime")};
        if (!Platform.isEmpty())
            FArguments << QByteArrayLiteral("-platform") << Platform.toLocal8Bit();
        for (QByteArray &argument : FArguments)
            FPointers.push_back(argument.data());
        FCount = int(FPointers.size());
        FApplication = std::make_unique<QApplication>(FCount, FPointers.data());
    }

private:
    QList<QByteArray> FArguments;
    std::vector<char *> FPointers;
    int FCount = 0;
    std::unique_ptr<QApplication> FApplication;
};

// Counts its own destructions and tells whether the application still worked at the last one.
struct TProbe
{
    static inline int Destroyed = 0;
    static inline bool ScreenAtDestruction = false;

    TProbe() = default;
    TProbe(TProbe &&Other) noexcept
        : Live(std::exchange(Other.Live, false))
    {
    }
    ~TProbe()
    {
        if (!Live)
            return;
        ++Destroyed;
        ScreenAtDestruction = QGuiApplication::primaryScreen() != nullptr;
    }
    bool Live = true;
};

} // namespace

void TestApplicationLifetime::valueGoesWithItsApplication()
{
    static TApplicationLocal<TProbe> probe;
    TProbe::Destroyed = 0;
    for (int round = 1; round <= 2; ++round) {
        {
            TApplication application;
            QVERIFY(!probe.Find());
            TProbe &made = probe.Get([] { return TProbe(); });
            QCOMPARE(probe.Find(), &made);
            QCOMPARE(&probe.Get([] { return TProbe(); }), &made);
            QCOMPARE(TProbe::Destroyed, round - 1);
        }
        // Released while the application's screens were still there.
        QCOMPARE(TProbe::Destroyed, round);
        QVERIFY(TProbe::ScreenAtDestruction);
        QVERIFY(!probe.Find());
    }
}

// A holder that goes while its application runs (the library unloaded under a running host)
// frees its value then, and the application's end no longer reaches it.
void TestApplicationLifetime::valueWhoseHolderGoesFirst()
{
    TProbe::Destroyed = 0;
    {
        TApplication application;
        auto going = std::make_unique<TApplicationLocal<TProbe>>();
        going->Get([] { return TProbe(); });
        // Made after it, so the one going is not the first to release.
        static TApplicationLocal<TProbe> staying;
        staying.Get([] { return TProbe(); });
        going.reset();
        QCOMPARE(TProbe::Destroyed, 1);
    }
    QCOMPARE(TProbe::Destroyed, 2);
}

void TestApplicationLifetime::componentsUnderTwoApplications()
{
    // The second application's one screen lies elsewhere and has another size.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QRect secondScreen(100, 50, 1024, 700);
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "second", "x": %1, "y": %2, "width": %3, "height": %4}]})")
                   .arg(secondScreen.x())
                   .arg(secondScreen.y())
                   .arg(secondScreen.width())
                   .arg(secondScreen.height())
                   .toUtf8());
    file.close();

    QPointer<QTimer> firstTimer;
    const QStringList platforms = {QString(), QStringLiteral("offscreen:configfile=") + config};
    for (const QString &platform : platforms) {
        const bool second = !platform.isEmpty();
        if (second) {
            QVERIFY(firstTimer.isNull());
            QCOMPARE(RepeatTimerHandler(), nullptr);
        }
        TApplication application(platform);
        QVERIFY(QGuiApplication::primaryScreen());
        QCOMPARE(WorkArea(), QGuiApplication::primaryScreen()->availableGeometry());
        QVERIFY(QFontMetrics(DialogFont()).height() > 0);

        // A held spin button repeats on this application's event loop.
        SetRepeatTimings(20, 5);
        QWidget form;
        form.resize(200, 60);
        auto *edit = new TQalIntNumberEdit(&form);
        edit->SetUpDownButtons(true);
        edit->setGeometry(10, 10, 153, 21);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, Timeout));
        TQalEditButtonDiagonalSpin *spin = edit->SpinButton();
        QVERIFY(spin);
        int reports = 0;
        connect(spin, &TQalEditButtonCustom::OnButtonClick, &form, [&reports] { ++reports; });
        QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY_WITH_TIMEOUT(reports >= 3, Timeout);
        QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!RepeatTimer()->isActive());

        // The box is fitted to the dialog font and placed on the work area.
        QCOMPARE(ShowMessageBox(QStringLiteral("Сообщение"), QalMessageBoxFlags::IconStop, 1, mrYes), int(mrYes));

        // The selection tree's state images are drawn under this application.
        TfrmWizard_SelectSettings tree;
        RSettingNode node;
        node.Title = QStringLiteral("Настройки");
        node.ValuePurposes.set(2);
        tree.Build({node});
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree, Timeout));
        QVERIFY(!tree.TVSettings->topLevelItem(0)->icon(0).pixmap(16, 16).isNull());

        if (second) {
            QCOMPARE(WorkArea(), secondScreen);
        } else {
            firstTimer = RepeatTimer();
            // Left running: the application's end stops and frees it.
            firstTimer->start(Timeout);
        }
    }
}

QTEST_APPLESS_MAIN(TestApplicationLifetime)
#include "tst_applicationlifetime.moc"
