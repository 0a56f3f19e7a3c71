#pragma once

#include <QFrame>

// A plain container control. Unlike other controls, enabling or disabling a whole
// tree of controls leaves a panel's own state alone and only reaches its contents.
class TPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TPanel(QWidget *parent = nullptr);
    ~TPanel() override;
};
