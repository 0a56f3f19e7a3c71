#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class FpEmulator;

// A driver object in front of an emulated device, with the driver's members declared as an
// automation wrapper declares them (every property and result a variant), that passes each use
// on to the device and breaks exactly one when asked: that use throws, or answers a value of a
// type no member has. It also lists every use, so that a caller can count them.
class TFaultyDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant ValuePurpose READ getValuePurpose WRITE setValuePurpose)
    Q_PROPERTY(QVariant Value READ getValue WRITE setValue)
    Q_PROPERTY(QVariant CaptionPurpose READ getCaptionPurpose WRITE setCaptionPurpose)
    Q_PROPERTY(QVariant Caption READ getCaption WRITE setCaption)
    Q_PROPERTY(QVariant MaxCaptionLength READ getMaxCaptionLength WRITE setMaxCaptionLength)
    Q_PROPERTY(QVariant ResultCode READ getResultCode WRITE setResultCode)
    Q_PROPERTY(QVariant ResultDescription READ getResultDescription WRITE setResultDescription)
    Q_PROPERTY(QVariant Mode READ getMode WRITE setMode)
    Q_PROPERTY(QVariant CaptionTable READ getCaptionTable WRITE setCaptionTable)
    Q_PROPERTY(QVariant Model READ getModel WRITE setModel)
    Q_PROPERTY(QVariant UBuild READ getUBuild WRITE setUBuild)
    Q_PROPERTY(QVariant UCodePage READ getUCodePage WRITE setUCodePage)
    Q_PROPERTY(QVariant Day READ getDay WRITE setDay)
    Q_PROPERTY(QVariant Month READ getMonth WRITE setMonth)
    Q_PROPERTY(QVariant Year READ getYear WRITE setYear)
    Q_PROPERTY(QVariant Hour READ getHour WRITE setHour)
    Q_PROPERTY(QVariant Minute READ getMinute WRITE setMinute)
    Q_PROPERTY(QVariant Second READ getSecond WRITE setSecond)
    Q_PROPERTY(QVariant UDescription READ getUDescription WRITE setUDescription)
    Q_PROPERTY(QVariant SerialNumber READ getSerialNumber WRITE setSerialNumber)
    Q_PROPERTY(QVariant ROMVersion READ getROMVersion WRITE setROMVersion)
    Q_PROPERTY(QVariant Fiscal READ getFiscal WRITE setFiscal)
    Q_PROPERTY(QVariant PictureNumber READ getPictureNumber WRITE setPictureNumber)
    Q_PROPERTY(QVariant ReportType READ getReportType WRITE setReportType)
    Q_PROPERTY(QVariant RecordType READ getRecordType WRITE setRecordType)
    Q_PROPERTY(QVariant ShowProgress READ getShowProgress WRITE setShowProgress)
    Q_PROPERTY(QVariant InboundStream READ getInboundStream WRITE setInboundStream)
    Q_PROPERTY(QVariant OutboundStream READ getOutboundStream WRITE setOutboundStream)

public:
    enum class TFault {
        None,
        Throws,    // the use throws a std::exception
        WrongType, // a read or a call answers a point, which no member ever is
    };
    enum class TUseKind { Get, Put, Call };
    struct TUse
    {
        TUseKind Kind;
        QString Member;
    };

    explicit TFaultyDriver(FpEmulator &Device, QObject *Parent = nullptr);
    ~TFaultyDriver() override;

    // Breaks the At-th use from now (1 = the next), counting every use for Throws and only reads
    // and calls for WrongType. Once broken, the driver works again.
    void Arm(TFault Fault, int At);
    // Forgets the uses listed so far and any armed fault.
    void Reset();
    const QList<TUse> &Uses() const { return FUses; }
    // The text a broken use throws.
    static QString ThrownText(const QString &Member);

    Q_INVOKABLE QVariant GetValue();
    Q_INVOKABLE QVariant SetValue();
    Q_INVOKABLE QVariant GetCaption();
    Q_INVOKABLE QVariant SetCaption();
    Q_INVOKABLE QVariant ResetMode();
    Q_INVOKABLE QVariant SetMode();
    Q_INVOKABLE QVariant GetStatusPictureArray();
    Q_INVOKABLE QVariant ClearPictureArray();
    Q_INVOKABLE QVariant BeginReport();
    Q_INVOKABLE QVariant GetRecord();
    Q_INVOKABLE QVariant EndReport();
    Q_INVOKABLE QVariant BeginAdd();
    Q_INVOKABLE QVariant SetRecord();
    Q_INVOKABLE QVariant EndAdd();
    Q_INVOKABLE QVariant ClearOutput();

private:
#define FAULTY_DRIVER_PROPERTY(Name)                                                               \
    QVariant get##Name() { return Get(#Name); }                                              \
    void set##Name(const QVariant &Value) { Put(#Name, Value); }
    FAULTY_DRIVER_PROPERTY(ValuePurpose)
    FAULTY_DRIVER_PROPERTY(Value)
    FAULTY_DRIVER_PROPERTY(CaptionPurpose)
    FAULTY_DRIVER_PROPERTY(Caption)
    FAULTY_DRIVER_PROPERTY(MaxCaptionLength)
    FAULTY_DRIVER_PROPERTY(ResultCode)
    FAULTY_DRIVER_PROPERTY(ResultDescription)
    FAULTY_DRIVER_PROPERTY(Mode)
    FAULTY_DRIVER_PROPERTY(CaptionTable)
    FAULTY_DRIVER_PROPERTY(Model)
    FAULTY_DRIVER_PROPERTY(UBuild)
    FAULTY_DRIVER_PROPERTY(UCodePage)
    FAULTY_DRIVER_PROPERTY(Day)
    FAULTY_DRIVER_PROPERTY(Month)
    FAULTY_DRIVER_PROPERTY(Year)
    FAULTY_DRIVER_PROPERTY(Hour)
    FAULTY_DRIVER_PROPERTY(Minute)
    FAULTY_DRIVER_PROPERTY(Second)
    FAULTY_DRIVER_PROPERTY(UDescription)
    FAULTY_DRIVER_PROPERTY(SerialNumber)
    FAULTY_DRIVER_PROPERTY(ROMVersion)
    FAULTY_DRIVER_PROPERTY(Fiscal)
    FAULTY_DRIVER_PROPERTY(PictureNumber)
    FAULTY_DRIVER_PROPERTY(ReportType)
    FAULTY_DRIVER_PROPERTY(RecordType)
    FAULTY_DRIVER_PROPERTY(ShowProgress)
    FAULTY_DRIVER_PROPERTY(InboundStream)
    FAULTY_DRIVER_PROPERTY(OutboundStream)
#undef FAULTY_DRIVER_PROPERTY

    QVariant Get(const char *Member);
    void Put(const char *Member, const QVariant &Value);
    QVariant Call(const char *Member);
    // Lists the use; true when it is the one to break (and throws when that is how it breaks).
    bool Broken(TUseKind Kind, const char *Member);

    FpEmulator &FDevice;
    QList<TUse> FUses;
    TFault FFault = TFault::None;
    int FLeft = 0;
};
