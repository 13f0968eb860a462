#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/UITableViewCell.h"

#include <functional>
#include <memory>

class RQMessage;
class UIButton;
class UIImageView;
class UILabel;
class UINib;

// MessageCell shows one notice: its time above a white box that holds the title, the
// text and, for a notice with a detail page, a "查看详情" row that opens it; a red dot
// marks an unread notice. In edit mode a select button slides in at the left and
// marks the notice for deletion; the notice then narrows so it stays whole on screen.
// Its height follows its texts (calulateHeightWithtObject). Made from the interface
// builder "MessageCell". Main thread only.
class MessageCell : public UITableViewCell {
  public:
    static constexpr const char* ReuseIdentifier = "MessageCell";
    static std::shared_ptr<UINib> nib();

    // Whether a notice has a detail page: its type, read as an integer, is not 1.
    static bool hasDetail(const RQMessage& notice);
    // The row height of a notice.
    static CGFloat calulateHeightWithtObject(const RQMessage& notice);
    // The same in or out of edit mode: in edit mode the notice is narrower, so its
    // texts may take more lines.
    static CGFloat calulateHeightWithtObject(const RQMessage& notice, bool editing);
    // How wide the notice's container is: the screen, less the select button in edit
    // mode.
    static CGFloat cardAreaWidth(bool editing);

    std::weak_ptr<UIButton> selectBtn;
    std::weak_ptr<UIView> msgView;
    std::weak_ptr<UILabel> timeL;
    std::weak_ptr<UIView> wrapView;
    std::weak_ptr<UILabel> titleL;
    std::weak_ptr<UILabel> contentL;
    std::weak_ptr<UIView> detailView;
    std::weak_ptr<UIImageView> line;
    std::weak_ptr<UIButton> DetailBtn;
    std::weak_ptr<UIImageView> arrow;
    std::weak_ptr<UIImageView> pointV;

    bool editorEnable = false;
    std::function<void(const std::shared_ptr<RQMessage>& notice)> gotoDetailView;

    const std::shared_ptr<RQMessage>& object() const { return m_object; }
    void setObject(std::shared_ptr<RQMessage> notice);

    void layoutSubviews() override;
    void layoutDetailView();
    void selectAction(const std::shared_ptr<UIButton>& sender);
    void gotoDetailViewAction(const std::shared_ptr<UIButton>& sender);

  private:
    std::shared_ptr<RQMessage> m_object;
};
