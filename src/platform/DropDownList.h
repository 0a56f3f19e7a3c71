#pragma once

#include <QComboBox>

// A drop-down list whose open list may be wider than the box: at least a given width, and wide
// enough for its widest item. The open list is made and measured when it first opens, not with
// the box, since most lists of a form are never opened.
class TDropDownList : public QComboBox
{
    Q_OBJECT

public:
    explicit TDropDownList(QWidget *Parent = nullptr);
    ~TDropDownList() override;

    // 0 (the default) keeps the open list as wide as the box.
    void SetDropDownMinWidth(int Width);
    int DropDownMinWidth() const { return FDropDownMinWidth; }

    void showPopup() override;

private:
    int FDropDownMinWidth = 0;
};
