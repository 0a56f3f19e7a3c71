#include "FpEmulator.h"
#include "TestSupport.h"
#include "components/QalMessageBox.h"
#include "platform/CaptionFit.h"
#include "platform/CheckBox.h"
#include "platform/TextWidths.h"
#include "wizard/QalRegistry.h"
#include "models/Wizard_Models_FR106.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <climits>

namespace {

// Generous: a loaded machine may take its time to show a popup.
constexpr int ShowTimeout = 10000;

QString NameOf(const QWidget *Widget)
{
    if (!Widget->objectName().isEmpty())
        return Widget->objectName();
    for (const QWidget *parent = Widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (!parent->objectName().isEmpty())
            return QStringLiteral("%1 in %2").arg(QString::fromLatin1(Widget->metaObject()->className()),
                                                  parent->objectName());
    }
    return QString::fromLatin1(Widget->metaObject()->className());
}

// The part of Widget, in its own coordinates, that its ancestors up to its window leave uncovered.
QRect VisibleRect(const QWidget *Widget)
{
    QRect visible = Widget->rect();
    for (const QWidget *w = Widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        visible &= QRect(Widget->mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return visible;
}

// Collects the captions that do not fit, each named with its control, its text, the width it
// needs and the width it has.
class TCaptionCheck
{
public:
    void Fits(const QWidget *Widget, const QString &Text, int Needed, int Available,
              const QString &Part = QString())
    {
        if (Needed <= Available)
            return;
        const QString where = Part.isEmpty() ? NameOf(Widget) : NameOf(Widget) + QLatin1Char(' ') + Part;
        FCuts << QStringLiteral("%1 \"%2\" needs %3 px, has %4 px").arg(where, Text).arg(Needed).arg(Available);
    }

    // A text wrapped into Room must fit its height, and no word may be wider than Room.
    void FitsWrapped(const QWidget *Widget, const QString &Text, int Flags, const QRect &Room)
    {
        const QRect needed = Widget->fontMetrics().boundingRect(QRect(0, 0, Room.width(), INT_MAX / 4),
                                                                Flags | Qt::TextWordWrap, Text);
        Fits(Widget, Text, needed.width(), Room.width());
        Fits(Widget, Text, needed.height(), Room.height(), QStringLiteral("(height)"));
    }

    // Every shown control of Form, and with OpenLists the open lists of its drop-down lists.
    void Walk(QWidget *Form, bool OpenLists)
    {
        for (QWidget *widget : Form->findChildren<QWidget *>()) {
            // A control of no size shows nothing by design (the message box's hidden text holder).
            if (!widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget))
                Label(label);
            else if (auto *box = qobject_cast<QCheckBox *>(widget))
                CheckBox(box);
            else if (auto *button = qobject_cast<QPushButton *>(widget))
                PushButton(button);
            else if (auto *tabs = qobject_cast<QTabBar *>(widget))
                TabBar(tabs);
            else if (auto *list = qobject_cast<QComboBox *>(widget))
                ComboBox(list, OpenLists);
            else if (auto *tree = qobject_cast<QTreeView *>(widget))
                Tree(tree);
        }
    }

    const QStringList &Cuts() const { return FCuts; }
    bool Empty() const { return FCuts.isEmpty(); }

private:
    void Label(const QLabel *Label)
    {
        if (Label->text().isEmpty())
            return;
        const int margin = Label->margin();
        const QRect room = Label->contentsRect().adjusted(margin, margin, -margin, -margin) & VisibleRect(Label);
        const int flags = Label->buddy() ? int(Qt::TextShowMnemonic) : 0;
        if (Label->wordWrap())
            FitsWrapped(Label, Label->text(), flags, room);
        else
            Fits(Label, Label->text(), Label->fontMetrics().size(flags, Label->text()).width(), room.width());
    }

    void CheckBox(const QCheckBox *Box)
    {
        QStyleOptionButton option;
        option.initFrom(Box);
        option.text = Box->text();
        const auto *ownBox = qobject_cast<const TCheckBox *>(Box);
        const QRect caption = ownBox && ownBox->CaptionLeft()
                                  ? ownBox->CaptionRect()
                                  : Box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, Box);
        // A caption that wraps still has one line only: the box is one line high.
        Fits(Box, Box->text(), Box->fontMetrics().size(Qt::TextShowMnemonic, Box->text()).width(),
             (caption & VisibleRect(Box)).width());
    }

    void PushButton(const QPushButton *Button)
    {
        if (Button->text().isEmpty())
            return;
        const QStyleOptionButton option = ButtonStyleOption(Button);
        const QRect contents = Button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, Button);
        Fits(Button, Button->text(), Button->fontMetrics().size(Qt::TextShowMnemonic, Button->text()).width(),
             (contents & VisibleRect(Button)).width());
    }

    void TabBar(const QTabBar *Bar)
    {
        const QRect visible = VisibleRect(Bar);
        for (int i = 0; i < Bar->count(); ++i) {
            QStyleOptionTab option;
            option.initFrom(Bar);
            option.rect = Bar->tabRect(i);
            option.text = Bar->tabText(i);
            option.shape = Bar->shape();
            option.documentMode = Bar->documentMode();
            option.iconSize = Bar->iconSize();
            if (i == Bar->currentIndex())
                option.state |= QStyle::State_Selected;
            const QRect text = Bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, Bar);
            Fits(Bar, Bar->tabText(i), Bar->fontMetrics().size(Qt::TextShowMnemonic, Bar->tabText(i)).width(),
                 (text & visible).width(), QStringLiteral("tab"));
        }
    }

    void ComboBox(QComboBox *List, bool Open)
    {
        QStyleOptionComboBox option;
        option.initFrom(List);
        option.editable = List->isEditable();
        option.frame = List->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field = List->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, List);
        // The closed list draws its text one pixel inside the field on either side. Any item may
        // be the one the device selects.
        const int room = (field & VisibleRect(List)).width() - 2;
        for (int i = 0; i < List->count(); ++i)
            Fits(List, List->itemText(i), List->fontMetrics().horizontalAdvance(List->itemText(i)), room,
                 QStringLiteral("closed"));
        if (!Open || List->count() == 0)
            return;

        List->showPopup();
        QAbstractItemView *view = List->view();
        if (!QTest::qWaitFor([view] { return view->isVisible() && view->viewport()->width() > 0; }, ShowTimeout)) {
            FCuts << QStringLiteral("%1: the open list did not show").arg(NameOf(List));
            return;
        }
        const int width = view->viewport()->width();
        for (int i = 0; i < List->count(); ++i)
            Fits(List, List->itemText(i), OpenItemWidth(List, i), width, QStringLiteral("open"));
        List->hidePopup();
        if (!QTest::qWaitFor([view] { return !view->isVisible(); }, ShowTimeout))
            FCuts << QStringLiteral("%1: the open list did not close").arg(NameOf(List));
    }

    // The width an item of the open list needs: its text where the list paints it, with the room
    // left of the text again on its right. The text's columns are those in which the item,
    // painted by the list's own delegate with room to spare, differs from an item without text.
    static int OpenItemWidth(const QComboBox *List, int Row)
    {
        const QAbstractItemView *view = List->view();
        const QString text = List->itemText(Row);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        option.features = QStyleOptionViewItem::HasDisplay;
        option.rect = QRect(0, 0, view->fontMetrics().horizontalAdvance(text) + 200, qMax(view->sizeHintForRow(Row), 1));
        QList<QImage> painted;
        for (const QString &shown : {text, QString()}) {
            QStandardItemModel item(1, 1);
            item.setData(item.index(0, 0), shown);
            QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            List->itemDelegate()->paint(&painter, option, item.index(0, 0));
            painted << image;
        }
        int left = -1;
        int right = -1;
        for (int x = 0; x < option.rect.width(); ++x) {
            for (int y = 0; y < option.rect.height(); ++y) {
                if (painted[0].pixel(x, y) != painted[1].pixel(x, y)) {
                    left = left < 0 ? x : left;
                    right = x;
                    break;
                }
            }
        }
        return left < 0 ? 0 : right + 1 + left;
    }

    // Every node the tree shows; nodes folded away have no place.
    void Tree(const QTreeView *View, const QModelIndex &Parent = QModelIndex())
    {
        const QAbstractItemModel *model = View->model();
        for (int row = 0; row < model->rowCount(Parent); ++row) {
            const QModelIndex index = model->index(row, 0, Parent);
            const QRect cell = View->visualRect(index);
            if (!cell.isEmpty()) {
                QStyleOptionViewItem option;
                option.initFrom(View);
                option.font = View->font();
                option.decorationSize = View->iconSize();
                const int needed = View->itemDelegate()->sizeHint(option, index).width();
                const int right = qMin(cell.right() + 1, View->viewport()->width());
                Fits(View, index.data().toString(), needed, right - cell.left(), QStringLiteral("node"));
            }
            Tree(View, index);
        }
    }

    QStringList FCuts;
};

// The forms to look at, each reached the way the operator reaches it.
enum class TForm {
    CommonTab,   // the dialog on "Основные"
    PaymentsTab, // on "Оплата"
    CaptionsTab, // on "Клише/реклама"
    Progress,    // the progress dialog of the first reading and of a write
    ErrorBox,    // the message box of a failed write
    Selection,   // the settings selection tree of an export
    MessageBox,  // the message box on its own, one row per button set
};

// Checks every progress dialog as soon as it paints, which it does before the work it shows.
class TProgressWatch : public QObject
{
public:
    explicit TProgressWatch(TCaptionCheck &Check)
        : FCheck(Check)
    {
        qApp->installEventFilter(this);
    }
    ~TProgressWatch() override { qApp->removeEventFilter(this); }

    QStringList Seen;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(Watched)->window();
            auto *status = window->findChild<QLabel *>(QStringLiteral("lblStatus"));
            if (window->inherits("TQalProgressForm") && window->isVisible() && status && !status->text().isEmpty()
                && !Seen.contains(status->text())) {
                Seen << status->text();
                FCheck.Walk(window, false);
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TCaptionCheck &FCheck;
};

template <typename T>
T *Child(QWidget *Parent, const char *Name)
{
    return Parent->findChild<T *>(QString::fromLatin1(Name));
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void captionsFit_data();
    void captionsFit();
    void rememberedMeasuresFollowTheWidget();
    void labelSizeIsTheLabelsOwn_data();
    void labelSizeIsTheLabelsOwn();

private:
    // Opens the dialog with the host font (point size 0: no font given), runs Action on it once it
    // is shown and read, and closes it.
    void WithDialog(int PointSize, const std::function<void(QWidget *)> &Action);

    std::unique_ptr<FpEmulator> m_device;
};

void TestCaptions::init()
{
    TQalRegistry registry;
    QFile::remove(registry.fileName());
    m_device = std::make_unique<FpEmulator>();
}

void TestCaptions::captionsFit_data()
{
    QTest::addColumn<TForm>("form");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("text");

    const std::pair<const char *, TForm> forms[] = {
        {"Основные", TForm::CommonTab},   {"Оплата", TForm::PaymentsTab}, {"Клише/реклама", TForm::CaptionsTab},
        {"progress", TForm::Progress},    {"error box", TForm::ErrorBox}, {"selection", TForm::Selection},
    };
    for (const auto &[name, form] : forms) {
        for (const int points : {0, 8, 9, 10}) {
            const QString font = points ? QStringLiteral("%1 pt").arg(points) : QStringLiteral("default font");
            QTest::addRow("%s, %s", name, qPrintable(font)) << form << points << quint32(0) << QString();
        }
    }
    // Every button set, with the stop icon; and a text wider than the screen, which wraps.
    const QString message = QStringLiteral("Введено некорректное число!");
    for (const quint32 set : {0, 1, 2, 3, 4, 5})
        QTest::addRow("message box, buttons %u", set) << TForm::MessageBox << 0 << (set | 0x10U) << message;
    QTest::newRow("message box, wrapped text") << TForm::MessageBox << 0 << 0x10U
                                               << QStringList(40, message).join(QLatin1Char(' '));
}

void TestCaptions::WithDialog(int PointSize, const std::function<void(QWidget *)> &Action)
{
    const QVariant driver = DriverOf(*m_device);
    QFont font = QApplication::font();
    font.setPointSize(PointSize ? PointSize : font.pointSize());
    WhenModalNamed(QStringLiteral("frmWizardPilotfr"), [Action](QWidget *dialog) {
        Action(dialog);
        Child<QPushButton>(dialog, "btnCancel")->click();
    });
    WizardShow(false, PointSize ? &font : nullptr, &driver);
}

void TestCaptions::captionsFit()
{
    QFETCH(TForm, form);
    QFETCH(int, pointSize);
    QFETCH(quint32, flags);
    QFETCH(QString, text);

    TCaptionCheck check;
    bool reached = false;
    const auto showTab = [&](int tab) {
        WithDialog(pointSize, [&, tab](QWidget *dialog) {
            Child<QTabWidget>(dialog, "pagesInfo")->setCurrentIndex(tab);
            reached = true;
            check.Walk(dialog, true);
        });
    };
    switch (form) {
    case TForm::CommonTab:
        showTab(0);
        break;
    case TForm::PaymentsTab:
        showTab(1);
        break;
    case TForm::CaptionsTab:
        showTab(2);
        break;
    case TForm::Progress: {
        const TProgressWatch watch(check);
        WithDialog(pointSize, [&](QWidget *dialog) {
            Child<QTabWidget>(dialog, "pagesInfo")->setCurrentIndex(0);
            Child<TCheckBox>(dialog, "chkOpenDrawer")->click();
            Child<QPushButton>(dialog, "btnApply")->click();
        });
        // A reading and a write, each with its own status.
        reached = watch.Seen.size() == 2;
        QVERIFY2(reached, qPrintable(watch.Seen.join(QStringLiteral(", "))));
        break;
    }
    case TForm::ErrorBox:
        WithDialog(pointSize, [&](QWidget *dialog) {
            Child<QTabWidget>(dialog, "pagesInfo")->setCurrentIndex(0);
            Child<TCheckBox>(dialog, "chkOpenDrawer")->click();
            m_device->injectValueFault(46, -3838, FpEmulator::Access::Write);
            WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *box) {
                reached = true;
                check.Walk(box, false);
                CloseMessage(box);
            });
            Child<QPushButton>(dialog, "btnApply")->click();
        });
        break;
    case TForm::Selection:
        WithDialog(pointSize, [&](QWidget *dialog) {
            WhenModalNamed(QStringLiteral("frmWizard_SelectSettings"), [&](QWidget *tree) {
                reached = true;
                check.Walk(tree, false);
                Child<QPushButton>(tree, "btnCancel")->click();
            });
            Child<QPushButton>(dialog, "btnExport")->click();
        });
        break;
    case TForm::MessageBox:
        WhenModalNamed(QStringLiteral("frmQalMessageBox"), [&](QWidget *box) {
            reached = true;
            check.Walk(box, false);
            box->close();
        });
        ShowMessageBox(text, flags);
        break;
    }
    QVERIFY(reached);
    QVERIFY2(check.Empty(), qPrintable(QLatin1Char('\n') + check.Cuts().join(QLatin1Char('\n'))));
}

// A measure remembered for one font, text or kind of label must never answer for another.
void TestCaptions::rememberedMeasuresFollowTheWidget()
{
    QWidget host;
    auto *label = new QLabel(QStringLiteral("Скорость обмена с ПК:"), &host);
    auto *list = new QComboBox(&host);
    list->addItems({QStringLiteral("9600 бод"), QStringLiteral("115200 бод")});
    auto *button = new QPushButton(QStringLiteral("&Применить"), &host);
    const auto same = [&] {
        QCOMPARE(TextWidths::LabelSize(label), label->sizeHint());
        int widest = 0;
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items << list->itemText(i);
            widest = qMax(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
        }
        QCOMPARE(TextWidths::WidestAdvance(list, items), widest);
        QCOMPARE(TextWidths::MnemonicWidth(button, button->text()),
                 button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width());
    };
    for (const int points : {8, 9, 14, 8}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        host.setFont(font);
        same();
        font.setBold(true);
        host.setFont(font);
        same();
        // A family the machine lacks, with other look-alikes after it, is another font.
        for (const char *alike : {"DejaVu Sans", "DejaVu Serif"}) {
            font.setFamilies({QStringLiteral("No Such Family"), QString::fromLatin1(alike)});
            host.setFont(font);
            same();
        }
    }
    label->setText(QStringLiteral("Сфера применения ККМ:"));
    same();
    list->addItem(QStringLiteral("5 - ЧАСТИЧНЫЙ РАСЧЕТ И КРЕДИТ"));
    same();
    // Labels that are not one plain line are measured afresh.
    label->setMargin(5);
    same();
    label->setMargin(0);
    label->setText(QStringLiteral("<b>Сфера применения ККМ:</b>"));
    same();
    label->setWordWrap(true);
    same();
}

void TestCaptions::labelSizeIsTheLabelsOwn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("minimumHeight");
    QTest::addColumn<bool>("buddy");
    QTest::addColumn<bool>("selectable");
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    const QString caption = QStringLiteral("Признак сп. расчета по умолч.:");
    QTest::newRow("left") << caption << left << 0 << false << false;
    QTest::newRow("right") << caption << int(Qt::AlignRight | Qt::AlignVCenter) << 0 << false << false;
    QTest::newRow("centred") << caption << int(Qt::AlignCenter) << 0 << false << false;
    QTest::newRow("bottom, absolute") << caption << int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignBottom) << 0
                                      << false << false;
    QTest::newRow("right to left") << QStringLiteral("שיטת תשלום:") << left << 0 << false << false;
    QTest::newRow("tab") << QStringLiteral("Номер\tкассы:") << left << 0 << false << false;
    QTest::newRow("spaces at the end") << QStringLiteral("Отрезка:   ") << left << 0 << false << false;
    QTest::newRow("least height") << caption << left << 40 << false << false;
    QTest::newRow("buddy") << caption << left << 0 << true << false;
    QTest::newRow("mark with a buddy") << QStringLiteral("&Отрезка:") << left << 0 << true << false;
    QTest::newRow("mark without one") << QStringLiteral("&Отрезка:") << left << 0 << false << false;
    QTest::newRow("selectable") << caption << left << 0 << false << true;
}

// However a one-line label is set up, its remembered size is the one it gives itself.
void TestCaptions::labelSizeIsTheLabelsOwn()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(int, minimumHeight);
    QFETCH(bool, buddy);
    QFETCH(bool, selectable);
    for (const int points : {8, 11}) {
        QWidget host;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(points);
        host.setFont(font);
        auto *label = new QLabel(text, &host);
        label->setAlignment(Qt::Alignment(alignment));
        label->setMinimumHeight(minimumHeight);
        if (buddy)
            label->setBuddy(new QComboBox(&host));
        if (selectable)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QCOMPARE(TextWidths::LabelSize(label), label->sizeHint());
        // Once more from what was remembered.
        QCOMPARE(TextWidths::LabelSize(label), label->sizeHint());
    }
    // A buddy taken away again leaves the label's reading of "&" as it was.
    QWidget host;
    auto *label = new QLabel(text, &host);
    label->setBuddy(new QComboBox(&host));
    label->setBuddy(nullptr);
    QCOMPARE(TextWidths::LabelSize(label), label->sizeHint());
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
