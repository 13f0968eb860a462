/*
 * Builds an action sheet that is its own delegate and hands the pressed button's index to a block.
 */
#include "Util/OVBlockActionSheet.h"

std::shared_ptr<OVBlockActionSheet> OVBlockActionSheet::create(
    std::string title, std::weak_ptr<UIActionSheetDelegate>, std::optional<std::string> cancelButtonTitle,
    std::optional<std::string> destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles) {
    auto sheet = make<OVBlockActionSheet>();
    // No cancel title is passed here because it is added below; with a destructive title and two
    // others its index is 3.
    sheet->initWithTitle(std::move(title), std::weak_ptr<UIActionSheetDelegate>(sheet), std::nullopt,
                         std::move(destructiveButtonTitle), otherButtonTitles);
    // The cancel button goes last, after every other title.
    if (cancelButtonTitle)
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(*cancelButtonTitle));
    return sheet;
}

void OVBlockActionSheet::didDismissWithButtonIndex(UIActionSheet&, int buttonIndex) {
    auto block = std::move(m_clickBlock);
    // A moved-from function has an unspecified value, so it is emptied explicitly.
    m_clickBlock = nullptr;
    if (block)
        block(*this, buttonIndex);
}
