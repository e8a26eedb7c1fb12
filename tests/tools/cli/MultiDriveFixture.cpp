/*
 * Lets a test run the command line against several simulated drives at once: it starts further
 * simulators beside the base fixture's own, turns drive indexes into --port arguments and reads
 * the tab-separated summary back into rows.
 */
#include "MultiDriveFixture.h"

#include <sstream>

namespace zelvano::test {

void MultiDriveTest::TearDown()
{
    for (const std::unique_ptr<DriveSimulator>& added : m_added) {
        added->stop();
    }
    CliTest::TearDown();
}

void MultiDriveTest::addDrives(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_added.push_back(std::make_unique<DriveSimulator>());
        // ASSERT_TRUE leaves this function but not the calling test, which goes on with fewer
        // drives.
        ASSERT_TRUE(m_added.back()->start()) << m_added.back()->lastError();
    }
}

DriveSimulator& MultiDriveTest::drive(std::size_t index)
{
    // Index 0 is the base fixture's drive, so index 1 is m_added[0]. An index too large throws.
    return index == 0 ? sim : *m_added.at(index - 1);
}

std::vector<std::string> MultiDriveTest::portsOf(const std::vector<std::size_t>& indexes)
{
    std::vector<std::size_t> chosen = indexes;
    // No indexes means all drives. The condition tests indexes and not chosen, which grows in the
    // loop.
    for (std::size_t i = 0; indexes.empty() && i < driveCount(); ++i) {
        chosen.push_back(i);
    }
    std::vector<std::string> arguments;
    for (const std::size_t index : chosen) {
        arguments.insert(arguments.end(), {"--port", drive(index).slavePath()});
    }
    return arguments;
}

CliRunResult MultiDriveTest::runOn(const std::vector<std::size_t>& indexes,
                                   std::vector<std::string> arguments, const std::string& input)
{
    std::vector<std::string> ports = portsOf(indexes);
    arguments.insert(arguments.begin(), ports.begin(), ports.end());
    return runWithoutPort(arguments, input);
}

CliRunResult MultiDriveTest::runOnAll(std::vector<std::string> arguments, const std::string& input)
{
    return runOn({}, std::move(arguments), input);
}

std::map<std::string, SummaryRow> MultiDriveTest::summaryRows(const std::string& out)
{
    std::map<std::string, SummaryRow> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> columns;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t')) {
            columns.push_back(field);
        }
        // getline yields no field after a final tab, so a row whose last column is empty has seven
        // columns. Lines of other lengths are skipped.
        if (columns.size() == 7 || columns.size() == 8) {
            // stoi throws if the fifth column holds no number. A repeated first column replaces
            // the earlier row.
            rows[columns[0]] = {columns[1], columns[2],
                                columns[3], std::stoi(columns[4]),
                                columns[5], columns.size() == 8 ? columns[7] : std::string()};
        }
    }
    return rows;
}

} // namespace zelvano::test
