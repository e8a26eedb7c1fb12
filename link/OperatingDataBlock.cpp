#include "link/OperatingDataBlock.h"

namespace zelvano {
namespace {

enum PayloadByte : std::size_t {
    StateByte = 1,
    PositionByte = 2,
    EndClosedByte = 3,
    EndOpenByte = 4,
    CurrentByte = 5,
    VentilationByte = 6,
    LimitLowByte = 7,
    LimitHighByte = 8,
};

constexpr std::uint16_t kMilliampsPerCurrentStep = 2;

} // namespace

OperatingDataBlock decodeOperatingData(const ReplyFrame& reply)
{
    const auto payload = [&reply](PayloadByte index) { return reply.payloadByte(index); };
    const auto asSigned = [&payload](PayloadByte index) { return static_cast<std::int8_t>(payload(index)); };
    OperatingDataBlock block;
    block.state = payload(StateByte);
    block.position = asSigned(PositionByte);
    block.endPositionClosed = asSigned(EndClosedByte);
    block.endPositionOpen = asSigned(EndOpenByte);
    block.motorCurrentMilliamps = static_cast<std::uint16_t>(payload(CurrentByte) * kMilliampsPerCurrentStep);
    block.ventilation = payload(VentilationByte);
    block.currentLimitMilliamps =
        static_cast<std::uint16_t>(payload(LimitLowByte) | (payload(LimitHighByte) << 8));
    return block;
}

} // namespace zelvano
