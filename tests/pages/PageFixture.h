/*
 * Runs an OperatingDataPage without a real drive. A poll by the page reaches ScriptedDriveDialog,
 * which takes the next queued payload, wraps it in a frame, decodes it and hands the values to the
 * page; if the page asks for a slow poll meanwhile, the request is noted and carried out after the
 * hand-over. Call openTab() before field(), ventilationTicked() or stopStart(), which use controls
 * in the page's window.
 */
#pragma once

#include "pages/OperatingDataPage.h"
#include "pages/model/ChartTimeStep.h"
#include "pages/model/OperatingDataHandOver.h"
#include "support/DriveFrames.h"
#include "support/FakeClock.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace zelvano::test {

using Payload = std::array<std::uint8_t, kOperatingDataPayloadBytes>;

// Stands in for the main dialog: answers the page's polls from scripted drive replies and hands the
// values back to the page the way the real handlers do.
class ScriptedDriveDialog final : public OperatingDataPoller {
public:
    explicit ScriptedDriveDialog(OperatingDataPage& page) : m_page(page) {}

    std::deque<Payload> replies;
    std::uint32_t cycleCounter = 0;
    std::uint8_t lastError = 0;
    int fastPolls = 0;
    int slowPolls = 0;
    // Grows when a slow poll starts before the fast hand-over has returned.
    int slowPollsInsideFastPoll = 0;
    int slowPollRequests = 0;
    bool ventilationIndicator = false;

    LinkResult onGetOperatingData() override
    {
        // Counted before the queue is checked, so a poll that times out counts too.
        ++fastPolls;
        if (replies.empty()) {
            return LinkResult::Timeout;
        }
        const ReplyFrame reply =
            receivedReply(replyFrame(0xB8, 0x00, Bytes(replies.front().begin(), replies.front().end())));
        replies.pop_front();
        m_insideFastPoll = true;
        ventilationIndicator = handOperatingDataToPage(decodeOperatingData(reply), m_page);
        m_insideFastPoll = false;
        if (m_slowPollRequested) {
            // Cleared first, so a request made during the slow poll would stay pending instead of
            // being wiped afterwards.
            m_slowPollRequested = false;
            (void)onGetSlowOperatingData();
        }
        return LinkResult::Ok;
    }

    void requestSlowPoll() override
    {
        ++slowPollRequests;
        m_slowPollRequested = true;
    }

    LinkResult onGetSlowOperatingData() override
    {
        ++slowPolls;
        slowPollsInsideFastPoll += m_insideFastPoll ? 1 : 0;
        m_page.setCycleCounter(cycleCounter);
        m_page.setLastError(lastError);
        return LinkResult::Ok;
    }

private:
    OperatingDataPage& m_page;
    bool m_insideFastPoll = false;
    bool m_slowPollRequested = false;
};

class PageFixture {
protected:
    PageFixture()
        : m_sheet(std::make_unique<QWidget>()), m_page(std::make_unique<OperatingDataPage>(m_pollClock)),
          m_drive(*m_page)
    {
        // Unless a test says otherwise each poll comes one chart step after the last, so the chart
        // stores every sample.
        m_pollClock.setStepPerMillisecondsQuery(ChartTimeStep::kStepMs);
        m_page->setPoller(&m_drive);
    }

    QWidget* openTab()
    {
        QWidget* window = m_page->createWindow(m_sheet.get());
        m_sheet->resize(window->size());
        return window;
    }

    [[nodiscard]] QString field(int id) const { return control<QLineEdit>(id)->text(); }
    [[nodiscard]] bool ventilationTicked() const { return control<QCheckBox>(1034)->isChecked(); }
    [[nodiscard]] QPushButton* stopStart() const { return control<QPushButton>(1039); }

    // Finds a control by its object name, c followed by the id, such as c1027. The result is null
    // as long as the window does not exist.
    template <typename Widget> [[nodiscard]] Widget* control(int id) const
    {
        return m_sheet->findChild<Widget*>(QStringLiteral("c%1").arg(id));
    }

    // A reply with every field at a harmless value unless given.
    static Payload reply(std::uint8_t state = 0x00, std::uint8_t position = 0, std::uint8_t current = 0,
                         std::uint8_t ventilation = 0)
    {
        // The last two bytes are the current limit, low one first: 0x013B, which is 315.
        return {0x00, state, position, 0x00, 0x00, current, ventilation, 0x3B, 0x01};
    }

    // Order matters: the page needs the clock on construction, and m_drive needs the page. On
    // destruction the page goes before m_sheet, which owns its window.
    FakeClock m_pollClock;
    std::unique_ptr<QWidget> m_sheet;
    std::unique_ptr<OperatingDataPage> m_page;
    ScriptedDriveDialog m_drive;
};

} // namespace zelvano::test
