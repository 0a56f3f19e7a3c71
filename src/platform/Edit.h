#pragma once

#include <QLineEdit>

// The plain single-line edit. Only edits of this class (and classes derived from it)
// take a driver's text length limit; special edits derive from QLineEdit directly.
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);
    ~TEdit() override;

    // 0 means "no limit", as the driver reports it.
    void SetMaxLength(int length);
    int MaxLength() const;

    // A number the owner keeps with the control.
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};
