/*
 * Moves settings between callers and the driver over two routes that end in the same kind of
 * answer. SelectionFree picks the route per method: a bus driver that offers it gets the purpose
 * as an argument and replies with a list whose first item is the result code; otherwise the
 * purpose, and for a write the data, are put into driver properties, a method without arguments
 * runs, and results are read back from properties. On that second route the driver itself holds
 * the state between steps, so no other use of it may come between the puts, the call and the
 * reads. The batch functions take whole slices of purposes over the bus and fall back to the
 * single-setting functions elsewhere.
 */
#include "driver/SettingAccess.h"

#include "driver/BusDriver.h"
#include "driver/DriverAccess.h"
#include "driver/QalDispatch.h"
#include "platform/CoreText.h"
#include "platform/Exception.h"

#include <QDBusAbstractInterface>
#include <QDBusArgument>
#include <QDBusMetaType>

#include <algorithm>
#include <functional>

namespace SettingAccess {

namespace {

// The members of the device service that a driver in this process lacks.
namespace Contract = FiscalPrinterBus::Methods;

// The calls of the device service that need no selection, where the driver is on the bus and
// has them.
QDBusAbstractInterface *SelectionFree(const QVariant &Driver, const FiscalPrinterBus::Method &Method)
{
    // Null sends the caller down the property route, both for a driver in this process and for a
    // bus driver that does not offer this method. A variant without an object raises here, before
    // either route starts.
    QDBusAbstractInterface *Bus = BusDriver::Interface(DriverAccess::DriverObject(Driver));
    return Bus && BusDriver::Offers(Bus, Method) ? Bus : nullptr;
}

constexpr qsizetype BatchSize = BatchReadSize;

// Unpacks one list of a batch reply and insists on one item per setting asked, since the callers
// index all lists of the reply with the same counter. A short list would otherwise be read past
// its end, or pair answers with the wrong settings.
template <typename TList>
TList ListOf(const QVariant &Argument, const FiscalPrinterBus::Method &Method, qsizetype Expected)
{
    // An argument that is not such a list casts to an empty one, which the size check then
    // refuses, as a batch holds at least one setting.
    const TList List = qdbus_cast<TList>(Argument);
    if (List.size() != Expected)
        throw Exception(CoreText::tr("Драйвер ответил на «%1» не на все настройки.").arg(QString::fromLatin1(Method.Name)));
    return List;
}

QString CaptionByDispatch(const QVariant &Driver)
{
    QObject *Dispatch = DriverAccess::DriverObject(Driver);
    QVariant Result;
    // When there is no Caption property the index is -1 and GetDispProperty leaves Result invalid,
    // so that case too ends as empty text. A bus error still raises.
    GetDispProperty(Dispatch, GetDispID(Dispatch, "Caption"), Result);
    // A failed read is empty text; an answer that is no text at all is an error, not an empty
    // caption that a later write would put into the device.
    return Result.isValid() ? DriverAccess::TextResult("Caption", Result) : QString();
}

// Sets only the two fields shared by all answers; a value, text or length keeps its default until
// the caller fills it after a success.
template <typename TRead>
TRead Classed(int Code, TResultClass Class)
{
    TRead Answer;
    Answer.Code = Code;
    Answer.Class = Class;
    return Answer;
}

} // namespace

TValueAnswer ReadValue(const QVariant &Driver, int Purpose, TResultUse Use, TReadOptions Options)
{
    if (QDBusAbstractInterface *Bus = SelectionFree(Driver, Contract::ReadValue)) {
        const QList<QVariant> Reply = BusDriver::CallWith(Bus, Contract::ReadValue, {Purpose});
        const int Code = Reply.at(0).toInt();
        auto Answer = Classed<TValueAnswer>(Code, ClassifyResult(Code, Use));
        // The value in the reply is taken only on success, so a failed or passed-over read leaves
        // 0 whatever the driver sent along.
        if (Answer.Succeeded())
            Answer.Value = Reply.at(1).toDouble();
        return Answer;
    }
    // GetValue takes no arguments and works on the selected purpose, so the selection has to come
    // first.
    DriverAccess::Put(Driver, "ValuePurpose", Purpose);
    const int Code = DriverAccess::Call(Driver, "GetValue");
    auto Answer = Classed<TValueAnswer>(Code, ClassifyResult(Code, Use));
    if (Answer.Succeeded()) {
        if (Options.MaxLength)
            Answer.MaxLength = DriverAccess::GetInt(Driver, "MaxCaptionLength");
        Answer.Value = DriverAccess::GetDouble(Driver, "Value");
    }
    return Answer;
}

TCaptionAnswer ReadCaption(const QVariant &Driver, int Purpose, TResultUse Use, TReadOptions Options)
{
    if (QDBusAbstractInterface *Bus = SelectionFree(Driver, Contract::ReadCaption)) {
        const QList<QVariant> Reply = BusDriver::CallWith(Bus, Contract::ReadCaption, {Purpose});
        const int Code = Reply.at(0).toInt();
        // The purpose takes part in the judgement: WrongFormat (-3905) on a ControlRead is passed
        // over for purpose 40, which lies in 39 to 65, but is an error for 66, which lies in no
        // tolerated range.
        auto Answer = Classed<TCaptionAnswer>(Code, ClassifyCaptionRead(Code, Purpose, Use));
        if (Answer.Succeeded()) {
            Answer.Text = Reply.at(1).toString();
            // The reply carries the length in any case; it is dropped unless asked for, so that
            // both routes answer alike.
            Answer.MaxLength = Options.MaxLength ? Reply.at(2).toInt() : 0;
        }
        return Answer;
    }
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    const int Code = DriverAccess::Call(Driver, "GetCaption");
    auto Answer = Classed<TCaptionAnswer>(Code, ClassifyCaptionRead(Code, Purpose, Use));
    if (Answer.Succeeded()) {
        if (Options.MaxLength)
            Answer.MaxLength = DriverAccess::GetInt(Driver, "MaxCaptionLength");
        Answer.Text = Options.DirectCaption ? CaptionByDispatch(Driver) : DriverAccess::GetText(Driver, "Caption");
    }
    return Answer;
}

TAnswer WriteValue(const QVariant &Driver, int Purpose, double Value, TResultUse Use)
{
    if (QDBusAbstractInterface *Bus = SelectionFree(Driver, Contract::WriteValue)) {
        const int Code = BusDriver::CallWith(Bus, Contract::WriteValue, {Purpose, Value}).at(0).toInt();
        return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
    }
    // Both properties must be set before SetValue, which gets its purpose and its value from
    // nowhere else.
    DriverAccess::Put(Driver, "ValuePurpose", Purpose);
    DriverAccess::Put(Driver, "Value", Value);
    const int Code = DriverAccess::Call(Driver, "SetValue");
    return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
}

TAnswer WriteCaption(const QVariant &Driver, int Purpose, const QString &Text, TResultUse Use)
{
    if (QDBusAbstractInterface *Bus = SelectionFree(Driver, Contract::WriteCaption)) {
        const int Code = BusDriver::CallWith(Bus, Contract::WriteCaption, {Purpose, Text}).at(0).toInt();
        return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
    }
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    DriverAccess::Put(Driver, "Caption", Text);
    const int Code = DriverAccess::Call(Driver, "SetCaption");
    return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
}

namespace {

// The writes of a batch through the bus method that takes a list, BatchWriteSize a call, or one
// by one through Single, both stopping after the first answer that is not a success.
template <typename TItem>
QList<TAnswer> WriteBatch(const QVariant &Driver, const FiscalPrinterBus::Method &Method, const QList<int> &Purposes,
                          const QList<TItem> &Items, TResultUse Use,
                          const std::function<TAnswer(int Purpose, const TItem &Item)> &Single)
{
    // Purposes and Items run in parallel: Items needs an entry for each purpose, as both are
    // indexed and sliced by the same From. With no purposes the loop is skipped and the list comes
    // back empty.
    QList<TAnswer> Answers;
    QDBusAbstractInterface *Bus = SelectionFree(Driver, Method);
    for (qsizetype From = 0; From < Purposes.size();) {
        if (!Bus) {
            Answers << Single(Purposes.at(From), Items.at(From));
            ++From;
        } else {
            // QtDBus can marshal a list type only once it is registered; registering it again on a
            // later pass does no harm.
            qDBusRegisterMetaType<QList<int>>();
            qDBusRegisterMetaType<QList<double>>();
            const QList<int> Batch = Purposes.mid(From, BatchWriteSize);
            const QList<QVariant> Reply = BusDriver::CallWith(
                Bus, Method, {QVariant::fromValue(Batch), QVariant::fromValue(Items.mid(From, BatchWriteSize))});
            // Two shapes of reply are accepted. For 32 settings, 32 codes with zeros in all but
            // perhaps the last mean the batch was gone through; 0, 0, -6 means the third setting
            // stopped it. An empty reply, a short one ending in 0, or a non-zero code before the
            // last raises, because it would not be known which settings were written.
            const QList<int> Codes = qdbus_cast<QList<int>>(Reply.at(0));
            // Every setting up to the first that did not take it, no more, no fewer.
            const bool Whole = Codes.size() == Batch.size() && std::all_of(Codes.cbegin(), Codes.cend() - 1, [](int Code) { return Code == 0; });
            const bool Stopped = !Codes.isEmpty() && Codes.size() < Batch.size() && Codes.constLast() != 0
                                 && std::all_of(Codes.cbegin(), Codes.cend() - 1, [](int Code) { return Code == 0; });
            if (!Whole && !Stopped)
                throw Exception(CoreText::tr("Драйвер ответил на «%1» не тем, чем должен: %2 ответов на %3 настроек.")
                                    .arg(QString::fromLatin1(Method.Name)).arg(Codes.size()).arg(Batch.size()));
            for (const int Code : Codes)
                Answers << Classed<TAnswer>(Code, ClassifyResult(Code, Use));
            // Advances by the answers received, at least one after the check above, so the loop
            // always ends.
            From += Codes.size();
        }
        // A passed-over answer stops the writing as well: -6 under ImportWrite is no error, yet
        // the settings after it stay unwritten, and a caller that wants them must call again with
        // the rest.
        if (!Answers.constLast().Succeeded())
            break;
    }
    return Answers;
}

} // namespace

QList<TAnswer> WriteValues(const QVariant &Driver, const QList<int> &Purposes, const QList<double> &Values, TResultUse Use)
{
    return WriteBatch<double>(Driver, Contract::WriteValues, Purposes, Values, Use,
                              [&](int Purpose, const double &Value) { return WriteValue(Driver, Purpose, Value, Use); });
}

QList<TAnswer> WriteCaptions(const QVariant &Driver, const QList<int> &Purposes, const QStringList &Texts, TResultUse Use)
{
    return WriteBatch<QString>(Driver, Contract::WriteCaptions, Purposes, Texts, Use,
                               [&](int Purpose, const QString &Text) { return WriteCaption(Driver, Purpose, Text, Use); });
}

bool HasWriteChecks(const QVariant &Driver)
{
    QObject *Object = DriverAccess::DriverObject(Driver);
    if (QDBusAbstractInterface *Bus = BusDriver::Interface(Object))
        return BusDriver::Offers(Bus, Contract::CheckValue) && BusDriver::Offers(Bus, Contract::CheckCaption);
    // The lookup goes by full signature, so the parentheses are part of the name; without them the
    // index would be -1.
    const QMetaObject *Meta = Object->metaObject();
    return Meta->indexOfMethod("CheckValue()") >= 0 && Meta->indexOfMethod("CheckCaption()") >= 0;
}

// Follows the property route of WriteValue on a bus driver too, with only the last call differing,
// so the driver's ValuePurpose and Value are changed afterwards even though no setting is.
TAnswer CheckValue(const QVariant &Driver, int Purpose, double Value, TResultUse Use)
{
    DriverAccess::Put(Driver, "ValuePurpose", Purpose);
    DriverAccess::Put(Driver, "Value", Value);
    const int Code = DriverAccess::Call(Driver, "CheckValue");
    return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
}

TAnswer CheckCaption(const QVariant &Driver, int Purpose, const QString &Text, TResultUse Use)
{
    DriverAccess::Put(Driver, "CaptionPurpose", Purpose);
    DriverAccess::Put(Driver, "Caption", Text);
    const int Code = DriverAccess::Call(Driver, "CheckCaption");
    return Classed<TAnswer>(Code, ClassifyResult(Code, Use));
}

bool HasBatchReads(const QVariant &Driver)
{
    // Both methods are required, so a driver that batches only values or only captions counts as
    // having no batch reads.
    return SelectionFree(Driver, Contract::ReadValues) && SelectionFree(Driver, Contract::ReadCaptions);
}

QList<TValueAnswer> ReadValues(const QVariant &Driver, const QList<int> &Purposes, TResultUse Use)
{
    QList<TValueAnswer> Answers;
    QDBusAbstractInterface *Bus = SelectionFree(Driver, Contract::ReadValues);
    if (!Bus) {
        for (const int Purpose : Purposes)
            Answers << ReadValue(Driver, Purpose, Use);
        return Answers;
    }
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<double>>();
    // 70 purposes go out as 32, 32 and 6, as mid cuts the last slice at the end of the list.
    // Unlike a batch write, an error code does not end the loop, so answers match purposes one to
    // one and in order.
    for (qsizetype From = 0; From < Purposes.size(); From += BatchSize) {
        const QList<int> Batch = Purposes.mid(From, BatchSize);
        const QList<QVariant> Reply = BusDriver::CallWith(Bus, Contract::ReadValues, {QVariant::fromValue(Batch)});
        const auto Codes = ListOf<QList<int>>(Reply.at(0), Contract::ReadValues, Batch.size());
        const auto Values = ListOf<QList<double>>(Reply.at(1), Contract::ReadValues, Batch.size());
        for (qsizetype I = 0; I < Batch.size(); ++I) {
            auto Answer = Classed<TValueAnswer>(Codes.at(I), ClassifyResult(Codes.at(I), Use));
            if (Answer.Succeeded())
                Answer.Value = Values.at(I);
            Answers << Answer;
        }
    }
    return Answers;
}

QList<TCaptionAnswer> ReadCaptions(const QVariant &Driver, const QList<int> &Purposes, TResultUse Use)
{
    QList<TCaptionAnswer> Answers;
    QDBusAbstractInterface *Bus = SelectionFree(Driver, Contract::ReadCaptions);
    if (!Bus) {
        for (const int Purpose : Purposes)
            Answers << ReadCaption(Driver, Purpose, Use);
        return Answers;
    }
    qDBusRegisterMetaType<QList<int>>();
    for (qsizetype From = 0; From < Purposes.size(); From += BatchSize) {
        const QList<int> Batch = Purposes.mid(From, BatchSize);
        const QList<QVariant> Reply = BusDriver::CallWith(Bus, Contract::ReadCaptions, {QVariant::fromValue(Batch)});
        const auto Codes = ListOf<QList<int>>(Reply.at(0), Contract::ReadCaptions, Batch.size());
        const auto Texts = ListOf<QStringList>(Reply.at(1), Contract::ReadCaptions, Batch.size());
        const auto Lengths = ListOf<QList<int>>(Reply.at(2), Contract::ReadCaptions, Batch.size());
        for (qsizetype I = 0; I < Batch.size(); ++I) {
            // Each code is judged with its own purpose, since the tolerance for WrongFormat
            // differs between captions of one batch.
            auto Answer = Classed<TCaptionAnswer>(Codes.at(I), ClassifyCaptionRead(Codes.at(I), Batch.at(I), Use));
            if (Answer.Succeeded()) {
                Answer.Text = Texts.at(I);
                Answer.MaxLength = Lengths.at(I);
            }
            Answers << Answer;
        }
    }
    return Answers;
}

// The text comes from the driver's ResultDescription, not from the answer, so call this before
// another driver call replaces the last result. A passed-over answer does not raise.
void RaiseOnError(const TAnswer &Answer, const QVariant &Driver)
{
    if (Answer.Class == TResultClass::Error)
        RaiseDriverError(Driver);
}

} // namespace SettingAccess
