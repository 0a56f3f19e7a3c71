#include "components/AccessibleControls.h"

#include "components/QalEditButtons.h"
#include "components/QalNumberEdit.h"
#include "platform/Gauge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// A dynamic property: the list was named for accessibility, or the control is view-only.
constexpr char NamedListProperty[] = "ecrwizardNamedList";
constexpr char ViewOnlyProperty[] = "ecrwizardViewOnly";

bool IsViewOnly(const QObject *Object)
{
    return Object->property(ViewOnlyProperty).toBool();
}

QAccessible::State ReadOnlyWhenViewOnly(QAccessible::State State, const QObject *Object)
{
    if (IsViewOnly(Object))
        State.readOnly = true;
    return State;
}

// A control with a value in a range, which it tells through the value interface.
class TAccessibleValueWidget : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    void *interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(Type);
    }
};

// A number edit: a spin box whose value is the number shown and whose range is the edit's.
class TAccessibleNumberEdit : public TAccessibleValueWidget
{
public:
    explicit TAccessibleNumberEdit(TQalCustomNumberEdit *Edit)
        : TAccessibleValueWidget(Edit, QAccessible::SpinBox)
    {
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value)
            return Edit()->text();
        return QAccessibleWidget::text(Kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State State = QAccessibleWidget::state();
        State.editable = !Edit()->isReadOnly();
        State.readOnly = Edit()->isReadOnly();
        return State;
    }

    // Qt finds a label among the control's siblings only; an edit set on a panel has its label
    // beside the panel.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation Match) const override
    {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> Result = QAccessibleWidget::relations(Match);
        if (!(Match & QAccessible::Label))
            return Result;
        const QList<QLabel *> Labels = widget()->window()->findChildren<QLabel *>();
        for (QLabel *Label : Labels) {
            if (Label->buddy() == widget() && Label->parentWidget() != widget()->parentWidget())
                Result.append({QAccessible::queryAccessibleInterface(Label), QAccessible::Label});
        }
        return Result;
    }

    QVariant currentValue() const override { return Edit()->property("Value"); }
    // Set as the buttons step: within the bounds, without the change a user's edit reports.
    void setCurrentValue(const QVariant &Value) override
    {
        if (!Edit()->isReadOnly())
            Edit()->setProperty("Value", Value);
    }
    QVariant maximumValue() const override { return Edit()->property("MaxValue"); }
    QVariant minimumValue() const override { return Edit()->property("MinValue"); }
    QVariant minimumStepSize() const override { return Edit()->property("Increment"); }

private:
    TQalCustomNumberEdit *Edit() const { return static_cast<TQalCustomNumberEdit *>(widget()); }
};

// One part of the diagonal spin button, which has no widget of its own.
class TAccessibleSpinPart : public QAccessibleInterface
{
public:
    TAccessibleSpinPart(QAccessibleInterface *Button, int Index)
        : FButton(Button)
        , FIndex(Index)
    {
    }

    bool isValid() const override { return FButton->isValid(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return FButton; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind != QAccessible::Name)
            return QString();
        return FIndex == 0 ? QStringLiteral("Больше") : QStringLiteral("Меньше");
    }
    void setText(QAccessible::Text, const QString &) override {}
    // The upper-left half steps up, the lower-right half down.
    QRect rect() const override
    {
        const QRect whole = FButton->rect();
        return FIndex == 0 ? QRect(whole.topLeft(), whole.size() / 2) : QRect(whole.center(), whole.size() / 2);
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State State;
        State.disabled = FButton->state().disabled;
        return State;
    }

private:
    QAccessibleInterface *FButton;
    int FIndex;
};

// The diagonal spin button: one widget, two buttons.
class TAccessibleDiagonalSpin : public QAccessibleWidget
{
public:
    explicit TAccessibleDiagonalSpin(QWidget *Button)
        : QAccessibleWidget(Button, QAccessible::Grouping)
    {
    }
    ~TAccessibleDiagonalSpin() override
    {
        for (QAccessibleInterface *part : FParts) {
            if (part)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(part));
        }
    }

    int childCount() const override { return 2; }
    QAccessibleInterface *child(int Index) const override
    {
        if (Index < 0 || Index > 1)
            return nullptr;
        if (!FParts[Index]) {
            FParts[Index] = new TAccessibleSpinPart(const_cast<TAccessibleDiagonalSpin *>(this), Index);
            QAccessible::registerAccessibleInterface(FParts[Index]);
        }
        return FParts[Index];
    }
    int indexOfChild(const QAccessibleInterface *Child) const override
    {
        return Child == FParts[0] ? 0 : Child == FParts[1] ? 1 : -1;
    }
    QAccessibleInterface *childAt(int X, int Y) const override
    {
        for (int i = 0; i < 2; ++i) {
            if (child(i)->rect().contains(X, Y))
                return child(i);
        }
        return nullptr;
    }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name)
            return QStringLiteral("Больше, меньше");
        return QAccessibleWidget::text(Kind);
    }

private:
    mutable QAccessibleInterface *FParts[2] = {nullptr, nullptr};
};

// The "+" or "–" button.
class TAccessiblePlusOrMinus : public QAccessibleWidget
{
public:
    explicit TAccessiblePlusOrMinus(TQalEditButtonPlusOrMinus *Button)
        : QAccessibleWidget(Button, QAccessible::Button)
    {
    }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name)
            return static_cast<TQalEditButtonPlusOrMinus *>(widget())->IsMinus() ? QStringLiteral("Меньше")
                                                                                 : QStringLiteral("Больше");
        return QAccessibleWidget::text(Kind);
    }
};

// A list named after its label, its current item as the value.
class TAccessibleList : public QAccessibleWidget
{
public:
    explicit TAccessibleList(QComboBox *List)
        : QAccessibleWidget(List, QAccessible::ComboBox)
    {
    }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value)
            return static_cast<QComboBox *>(widget())->currentText();
        return QAccessibleWidget::text(Kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State State = QAccessibleWidget::state();
        State.expandable = true;
        return ReadOnlyWhenViewOnly(State, object());
    }
};

// A check box in view-only mode: checked or not, and read-only.
class TAccessibleViewOnlyCheckBox : public QAccessibleWidget
{
public:
    explicit TAccessibleViewOnlyCheckBox(QCheckBox *Box)
        : QAccessibleWidget(Box, QAccessible::CheckBox)
    {
    }
    QString text(QAccessible::Text Kind) const override
    {
        QString text = QAccessibleWidget::text(Kind);
        if (Kind == QAccessible::Name && text.isEmpty())
            text = static_cast<QCheckBox *>(widget())->text().remove(QLatin1Char('&'));
        return text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State State = QAccessibleWidget::state();
        const auto *box = static_cast<QCheckBox *>(widget());
        State.checkable = true;
        State.checked = box->checkState() == Qt::Checked;
        State.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        State.readOnly = true;
        return State;
    }
};

// The gauge: a progress bar with its percentage.
class TAccessibleGauge : public TAccessibleValueWidget
{
public:
    explicit TAccessibleGauge(TGauge *Gauge)
        : TAccessibleValueWidget(Gauge, QAccessible::ProgressBar)
    {
    }
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value)
            return QString::number(Gauge()->PercentDone()) + QLatin1Char('%');
        return QAccessibleWidget::text(Kind);
    }
    QVariant currentValue() const override { return Gauge()->Progress(); }
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return Gauge()->MaxValue(); }
    QVariant minimumValue() const override { return Gauge()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TGauge *Gauge() const { return static_cast<TGauge *>(widget()); }
};

// Qt asks with each class name of the object's hierarchy in turn, for every object it describes:
// the names decide, so that the answer for other objects costs a few comparisons.
QAccessibleInterface *LibraryInterface(const QString &ClassName, QObject *Object)
{
    if (!Object || !Object->isWidgetType())
        return nullptr;
    if (ClassName == QLatin1String("TQalCustomNumberEdit"))
        return new TAccessibleNumberEdit(static_cast<TQalCustomNumberEdit *>(Object));
    if (ClassName == QLatin1String("TQalEditButtonDiagonalSpin"))
        return new TAccessibleDiagonalSpin(static_cast<QWidget *>(Object));
    if (ClassName == QLatin1String("TQalEditButtonPlusOrMinus"))
        return new TAccessiblePlusOrMinus(static_cast<TQalEditButtonPlusOrMinus *>(Object));
    if (ClassName == QLatin1String("TGauge"))
        return new TAccessibleGauge(static_cast<TGauge *>(Object));
    if (ClassName == QLatin1String("QComboBox")) {
        auto *list = static_cast<QComboBox *>(Object);
        if (!list->isEditable() && (list->property(NamedListProperty).toBool() || IsViewOnly(list)))
            return new TAccessibleList(list);
        return nullptr;
    }
    if (ClassName == QLatin1String("QCheckBox") && IsViewOnly(Object))
        return new TAccessibleViewOnlyCheckBox(static_cast<QCheckBox *>(Object));
    return nullptr;
}

// Qt keeps the factories in a list of its own, which must not keep a function of a library
// that is gone.
struct TInstalledFactory
{
    TInstalledFactory() { QAccessible::installFactory(&LibraryInterface); }
    ~TInstalledFactory() { QAccessible::removeFactory(&LibraryInterface); }
};

// Drops an interface of Qt's own made before the control's state was known, so that the next
// query makes the library's.
template <typename TLibraryInterface>
void MakeInterfaceOurs(QWidget *Control)
{
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(Control);
    if (known && !dynamic_cast<TLibraryInterface *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

} // namespace

void EnsureAccessibleControls()
{
    static const TInstalledFactory installed;
}

void LabelControl(QLabel *Label, QWidget *Control)
{
    EnsureAccessibleControls();
    Label->setBuddy(Control);
    QString name = Label->text().remove(QLatin1Char('&')).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    const bool list = qobject_cast<QComboBox *>(Control);
    if (list)
        Control->setProperty(NamedListProperty, true);
    Control->setAccessibleName(name);
    if (list)
        MakeInterfaceOurs<TAccessibleList>(Control);
}

void MarkViewOnly(QWidget *Control, bool ViewOnly)
{
    EnsureAccessibleControls();
    Control->setProperty(ViewOnlyProperty, ViewOnly);
    if (qobject_cast<QComboBox *>(Control))
        MakeInterfaceOurs<TAccessibleList>(Control);
    else if (qobject_cast<QCheckBox *>(Control))
        MakeInterfaceOurs<TAccessibleViewOnlyCheckBox>(Control);
}
