#pragma once

#include "FpDeviceModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The emulated model-106 fiscal printer driver. Its Q_PROPERTY and Q_INVOKABLE members
// carry exactly the driver's names and are meant to be called by name through the
// meta-object system; the lower-case C++ API is for the demo, the device service and the tests
// and is never reachable that way. Every driver member use is traced, and faults can be injected.
//
// The driver's protocol state (the selected purposes, the value and caption buffers, the last
// result, the picture transfer) is this object's own; the device it speaks to may be shared with
// other emulators, as the device service gives each of its clients one. A picture being loaded
// reaches the device's picture memory whole, when its transfer ends, and a picture being read is
// read as it was when its report began, so that no client sees another's transfer half done.
class FpEmulator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ValuePurpose READ valuePurposeProperty WRITE setValuePurposeProperty)
    Q_PROPERTY(double Value READ valueProperty WRITE setValueProperty)
    Q_PROPERTY(int CaptionPurpose READ captionPurposeProperty WRITE setCaptionPurposeProperty)
    Q_PROPERTY(QString Caption READ captionProperty WRITE setCaptionProperty)
    Q_PROPERTY(int MaxCaptionLength READ maxCaptionLengthProperty)
    Q_PROPERTY(int ResultCode READ resultCodeProperty)
    Q_PROPERTY(QString ResultDescription READ resultDescriptionProperty)
    Q_PROPERTY(int Mode READ modeProperty WRITE setModeProperty)
    Q_PROPERTY(int CaptionTable READ captionTableProperty WRITE setCaptionTableProperty)
    Q_PROPERTY(int Model READ modelProperty)
    Q_PROPERTY(int UBuild READ uBuildProperty)
    Q_PROPERTY(int UCodePage READ uCodePageProperty)
    Q_PROPERTY(int Day READ dayProperty)
    Q_PROPERTY(int Month READ monthProperty)
    Q_PROPERTY(int Year READ yearProperty)
    Q_PROPERTY(int Hour READ hourProperty)
    Q_PROPERTY(int Minute READ minuteProperty)
    Q_PROPERTY(int Second READ secondProperty)
    Q_PROPERTY(QString UDescription READ uDescriptionProperty)
    Q_PROPERTY(QString SerialNumber READ serialNumberProperty)
    Q_PROPERTY(QString ROMVersion READ romVersionProperty)
    Q_PROPERTY(bool Fiscal READ fiscalProperty)
    Q_PROPERTY(int PictureNumber READ pictureNumberProperty WRITE setPictureNumberProperty)
    Q_PROPERTY(int ReportType READ reportTypeProperty WRITE setReportTypeProperty)
    Q_PROPERTY(int RecordType READ recordTypeProperty WRITE setRecordTypeProperty)
    Q_PROPERTY(bool ShowProgress READ showProgressProperty WRITE setShowProgressProperty)
    Q_PROPERTY(QString InboundStream READ inboundStreamProperty)
    Q_PROPERTY(QString OutboundStream READ outboundStreamProperty WRITE setOutboundStreamProperty)

public:
    // The report type that reads a picture, the record type that loads one.
    static constexpr int PictureReportType = 21;
    static constexpr int PictureRecordType = 3;

    explicit FpEmulator(QObject *parent = nullptr);
    // An emulator of a device that others may share.
    explicit FpEmulator(std::shared_ptr<FpDeviceModel> device, QObject *parent = nullptr);
    ~FpEmulator() override;

    std::shared_ptr<FpDeviceModel> sharedDevice() const { return m_shared; }

    // Driver methods: the result code, also kept in ResultCode/ResultDescription.
    Q_INVOKABLE int GetValue();
    Q_INVOKABLE int SetValue();
    Q_INVOKABLE int GetCaption();
    Q_INVOKABLE int SetCaption();
    Q_INVOKABLE int ResetMode();
    Q_INVOKABLE int SetMode();
    Q_INVOKABLE int GetStatusPictureArray();
    Q_INVOKABLE int ClearPictureArray();
    Q_INVOKABLE int BeginReport();
    Q_INVOKABLE int GetRecord();
    Q_INVOKABLE int EndReport();
    Q_INVOKABLE int BeginAdd();
    Q_INVOKABLE int SetRecord();
    Q_INVOKABLE int EndAdd();
    Q_INVOKABLE int ClearOutput();
    // Not in the driver's table, so a driver may lack them: the answer SetValue or SetCaption
    // would give for the selected setting and the buffer's value or text, found without writing.
    Q_INVOKABLE int CheckValue();
    Q_INVOKABLE int CheckCaption();

    // ---- Not driver members.

    // One setting by its purpose, as GetValue, SetValue, GetCaption and SetCaption do it, but
    // without a selection: the selected purposes and the buffers stay as they are. The result
    // code is kept as any call's is. maxLength: the caption's longest text, on success.
    int readValue(int purpose, double *value);
    int writeValue(int purpose, double value);
    int readCaption(int purpose, QString *text, int *maxLength);
    int writeCaption(int purpose, const QString &text);

    struct Call {
        QString member;
        QVariant argument; // the value put; invalid for a get or a method call
        QVariant result;   // the value returned or the result code; invalid for a put
    };
    const QList<Call> &trace() const;
    void clearTrace();
    QStringList traceMembers() const;
    // On by default; a device that serves for long keeps no trace, which would only grow.
    void setTracing(bool on);

    enum class Access { Read, Write, Both };
    void injectMemberFault(const QString &method, int code);
    void injectValueFault(int purpose, int code, Access on = Access::Both);
    void injectCaptionFault(int purpose, int code, Access on = Access::Both);
    void injectNthCallFault(int n, int code); // the n-th method call from now, once
    void clearFaults();

    // 0 = no delay; else every method call takes as long as its request and its answer would on
    // a serial link at that speed, by the bytes they carry (FpLink).
    // The device clock; an invalid time (the default) follows the machine's clock.
    void setDeviceTime(const QDateTime &time);
    QDateTime fixedDeviceTime() const { return m_deviceTime; } // invalid: the machine's clock
    // Whether a picture is being loaded (BeginAdd, not yet ended).
    bool loadingPicture() const { return m_transfer == Transfer::Add; }
    void setLinkBaud(int baud);
    int linkBaud() const;
    // The link's time of every exchange so far, in microseconds: what the link alone costs.
    qint64 linkMicroseconds() const { return m_linkCharged; }

    double value(int purpose) const;
    void setDeviceValue(int purpose, double v);
    QString caption(int purpose) const;
    void setDeviceCaption(int purpose, const QString &t);
    void setValueCode(int purpose, int code);
    void setCaptionCode(int purpose, int code);
    void setMaxCaptionLength(int purpose, int length);
    void setCaptionReadOnly(int purpose, bool readOnly); // writes answer -4056
    void setModel(int model);
    void setShiftOpen(bool open);
    void setPictureSupport(bool supported);
    QList<QStringList> pictures() const;
    void setPictures(const QList<QStringList> &pictures);
    int mode() const;
    void resetToDefaults();
    // The state file holds the device and, when it was fixed with setDeviceTime, its clock
    // ("clock": an ISO 8601 date and time); a state without a clock leaves the clock as it is.
    bool loadState(const QString &path, QString *error);
    bool saveState(const QString &path, QString *error) const;
    static QString describe(int code);

private:
    struct PurposeFault {
        std::optional<int> read;  // GetValue / GetCaption
        std::optional<int> write; // SetValue / SetCaption
    };
    struct NthFault {
        int remaining = 0;
        int code = 0;
    };
    enum class Transfer { None, Report, Add };

    // A setting a call reads or writes, for the faults injected by purpose.
    struct SettingUse {
        bool caption = false;
        int purpose = 0;
        bool write = false;
    };
    int call(const QString &member, const std::function<int()> &action,
             std::optional<SettingUse> use = std::nullopt);
    bool takeFault(const QString &member, const std::optional<SettingUse> &use, int *code);
    // Ends the transfer under way; a picture loaded takes its place in the memory, or, when the
    // memory has no room for it after all, is dropped with -4070.
    int endTransfer();
    // Drops the picture being loaded, and the room it held.
    void dropLoad();
    void linkDelay(int bytes);
    template<typename T> T got(const QString &member, const T &result) const;
    void put(const QString &member, const QVariant &argument);

    int valuePurposeProperty() const;
    void setValuePurposeProperty(int purpose);
    double valueProperty() const;
    void setValueProperty(double v);
    int captionPurposeProperty() const;
    void setCaptionPurposeProperty(int purpose);
    QString captionProperty() const;
    void setCaptionProperty(const QString &text);
    int maxCaptionLengthProperty() const;
    int resultCodeProperty() const;
    QString resultDescriptionProperty() const;
    int modeProperty() const;
    void setModeProperty(int mode);
    int captionTableProperty() const;
    void setCaptionTableProperty(int table);
    int modelProperty() const;
    int uBuildProperty() const;
    int uCodePageProperty() const;
    QDateTime deviceTime() const;
    int dayProperty() const;
    int monthProperty() const;
    int yearProperty() const;
    int hourProperty() const;
    int minuteProperty() const;
    int secondProperty() const;
    QString uDescriptionProperty() const;
    QString serialNumberProperty() const;
    QString romVersionProperty() const;
    bool fiscalProperty() const;
    int pictureNumberProperty() const;
    void setPictureNumberProperty(int number);
    int reportTypeProperty() const;
    void setReportTypeProperty(int type);
    int recordTypeProperty() const;
    void setRecordTypeProperty(int type);
    bool showProgressProperty() const;
    void setShowProgressProperty(bool show);
    QString inboundStreamProperty() const;
    QString outboundStreamProperty() const;
    void setOutboundStreamProperty(const QString &text);

    std::shared_ptr<FpDeviceModel> m_shared;
    FpDeviceModel &m_device;

    // What the driver's properties hold.
    int m_valuePurpose = 0;
    double m_value = 0;
    int m_captionPurpose = 0;
    QString m_caption;
    bool m_captionSelected = false; // the last setting call was a caption's
    int m_resultCode = 0;
    QString m_resultDescription;
    int m_modeRequested = 0;
    int m_mode = 0;
    int m_captionTable = 0;
    int m_pictureNumber = 0;
    int m_reportType = 0;
    int m_recordType = 0;
    bool m_showProgress = true;
    QString m_inbound;
    QString m_outbound;

    Transfer m_transfer = Transfer::None;
    QStringList m_transferRecords; // the picture read, or the one being loaded
    qsizetype m_loadReserved = 0;  // the room the picture being loaded holds in the memory
    int m_nextRecord = 0;

    mutable QList<Call> m_trace;
    bool m_tracing = true;
    QHash<QString, int> m_memberFaults;
    QHash<int, PurposeFault> m_valueFaults;
    QHash<int, PurposeFault> m_captionFaults;
    QList<NthFault> m_nthFaults;
    int m_linkBaud = 0;
    qint64 m_linkCharged = 0;
    qsizetype m_carried = 0; // the characters of the text the exchange under way carries
    std::chrono::steady_clock::time_point m_linkFree;     // when the last exchange was due to end
    std::chrono::steady_clock::time_point m_linkAnswered; // when it ended here
    QDateTime m_deviceTime;
};
