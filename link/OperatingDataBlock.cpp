/*
 * Turns a reply into operating values by reading fixed frame positions and then sign-converting,
 * scaling or joining the bytes.
 */
#include "link/OperatingDataBlock.h"

namespace zelvano {
namespace {

// Frame positions; the payload's first byte repeats the request's 0x1F.
enum BlockPosition : std::size_t {
    // Position 4, since the payload starts at 3; the others follow one by one up to LimitHighByte
    // at 11.
    StateByte = ReplyFrame::kPayloadPosition + 1,
    PositionByte,
    EndClosedByte,
    EndOpenByte,
    CurrentByte,
    VentilationByte,
    LimitLowByte,
    LimitHighByte,
};

constexpr std::uint16_t kMilliampsPerCurrentStep = 2;

} // namespace

OperatingDataBlock decodeOperatingData(const ReplyFrame& reply)
{
    const auto payload = [&reply](BlockPosition position) { return reply.at(position); };
    // The byte is taken as two's complement, so 0xFB becomes -5.
    const auto asSigned = [&payload](BlockPosition position) {
        return static_cast<std::int8_t>(payload(position));
    };
    OperatingDataBlock block;
    block.state = payload(StateByte);
    block.position = asSigned(PositionByte);
    block.endPositionClosed = asSigned(EndClosedByte);
    block.endPositionOpen = asSigned(EndOpenByte);
    // A full byte gives 255 * 2 = 510, hence the 16-bit field.
    block.motorCurrentMilliamps = static_cast<std::uint16_t>(payload(CurrentByte) * kMilliampsPerCurrentStep);
    block.ventilation = payload(VentilationByte);
    // Low byte first: 0x2C and 0x01 make 0x012C, 300 mA.
    block.currentLimitMilliamps =
        static_cast<std::uint16_t>(payload(LimitLowByte) | (payload(LimitHighByte) << 8));
    return block;
}

} // namespace zelvano
