#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The settings, header and picture memory of one model-106 fiscal printer, and the
// rules by which it accepts or refuses a read or a write of a setting. A plain value
// type: a copy is a whole device, so a state can be prepared aside and swapped in.
class FpDeviceModel
{
public:
    static constexpr int ValuePurposeCount = 347;   // value purposes 0..346
    static constexpr int CaptionPurposeCount = 303; // caption purposes 0..302
    static constexpr int StateFormatVersion = 1;
    static constexpr int AccessPasswordPurpose = 121;        // caption purposes of the passwords
    static constexpr int AdministratorPasswordPurpose = 249;
    // The picture memory as the device has it: records of at most MaxRecordLength characters,
    // PictureMemoryCapacity characters of records in all.
    static constexpr int MaxRecordLength = 512;
    static constexpr int PictureMemoryCapacity = 65536;

    struct ValueSetting {
        int code = 0;               // 0 = supported, else what get and set answer
        double value = 0;
        double min = 0;
        double max = 255;
        int decimals = 0;           // digits allowed after the point
        QList<double> allowed;      // when not empty, the only values accepted
        bool readOnly = false;
        bool shiftLocked = false;
    };
    struct CaptionSetting {
        int code = 0;
        QString text;
        int maxLength = 40;
        bool readOnly = false;
        bool shiftLocked = false;
    };

    FpDeviceModel(); // the default device

    // Driver-side access: the result code, the setting only on success.
    int getValue(int purpose, double *value) const;
    int setValue(int purpose, double value);
    int getCaption(int purpose, QString *text) const;
    int setCaption(int purpose, const QString &text);
    int maxCaptionLength(int purpose) const; // 0 for an unsupported caption

    // Direct access that bypasses the rules, for tests and the demo.
    double value(int purpose) const;
    void setDeviceValue(int purpose, double v);
    QString caption(int purpose) const;
    void setDeviceCaption(int purpose, const QString &text);
    void setValueCode(int purpose, int code);
    void setCaptionCode(int purpose, int code);
    void setMaxCaptionLength(int purpose, int length);
    void setCaptionReadOnly(int purpose, bool readOnly);

    int model() const { return m_model; }
    void setModel(int model) { m_model = model; }
    QString description() const { return QStringLiteral("ПИЛОТ ФР-106Ф"); }
    QString serialNumber() const { return QStringLiteral("0106004217"); }
    QString romVersion() const { return QStringLiteral("3.0"); }
    int build() const { return 2417; }
    int codePage() const { return 1251; }
    bool fiscal() const { return true; }

    bool shiftOpen() const { return m_shiftOpen; }
    void setShiftOpen(bool open) { m_shiftOpen = open; }
    bool pictureSupport() const { return m_pictureSupport; }
    void setPictureSupport(bool supported) { m_pictureSupport = supported; }
    const QList<QStringList> &pictures() const { return m_pictures; }
    QList<QStringList> &pictures() { return m_pictures; }
    void setPictures(const QList<QStringList> &pictures) { m_pictures = pictures; }
    // The characters the pictures' records take of the picture memory.
    qsizetype pictureMemoryUsed() const;
    // The characters held for the pictures still being loaded, by whichever driver loads them:
    // the memory is the device's, and no load may count on room another has taken. Not part of
    // the state: a load under way is lost with the program that makes it.
    qsizetype pictureMemoryReserved() const { return m_pictureReserved; }
    // Whether a record of that many characters has room beside the pictures and every load.
    bool pictureMemoryHasRoom(qsizetype characters) const;
    void reservePictureMemory(qsizetype characters) { m_pictureReserved += characters; }
    void releasePictureMemory(qsizetype characters) { m_pictureReserved = qMax<qsizetype>(0, m_pictureReserved - characters); }

    // Whether a text may be stored as one picture record: not empty, no control
    // characters (an empty record would read back as the end of a picture), no longer than a
    // record of the device.
    static bool isValidRecord(const QString &record);
    static bool isPassword(int captionPurpose);

    // The stored settings of the supported purposes and the pictures; the passwords only when
    // they differ from the default device's.
    QJsonObject toJson() const;
    // Applies a state made by toJson(); on false (with the reason) nothing has changed.
    bool applyJson(const QJsonObject &state, QString *error);

private:
    const ValueSetting *valueSetting(int purpose) const;
    ValueSetting *valueSetting(int purpose);
    const CaptionSetting *captionSetting(int purpose) const;
    CaptionSetting *captionSetting(int purpose);
    void buildValues();
    void buildCaptions();

    QList<ValueSetting> m_values;
    QList<CaptionSetting> m_captions;
    QList<QStringList> m_pictures;
    qsizetype m_pictureReserved = 0;
    int m_model = 106;
    bool m_shiftOpen = false;
    bool m_pictureSupport = true;
};
