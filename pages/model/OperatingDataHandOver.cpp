/*
 * Spreads one decoded block over the page's setters in a fixed order. The result comes from the
 * block's own ventilation byte, not from the page.
 */
#include "OperatingDataHandOver.h"

namespace zelvano {

bool handOperatingDataToPage(const OperatingDataBlock& block, OperatingDataView& page)
{
    page.setPosition(block.position);
    page.setEndPositionClosed(block.endPositionClosed);
    page.setEndPositionOpen(block.endPositionOpen);
    page.addMotorCurrentSample(block.motorCurrentMilliamps);
    page.setState(block.state);
    page.setVentilating(block.ventilation);
    page.setCurrentLimit(block.currentLimitMilliamps);
    return block.ventilation != 0;
}

} // namespace zelvano
