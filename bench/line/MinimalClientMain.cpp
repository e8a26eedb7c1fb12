// The minimal client as a program of its own, so that it pays for its start as the tool does:
//   zelvano_minimal_client DEVICE REQUEST-FILE
#include "MinimalClient.h"
#include "RequestFile.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelvano_minimal_client DEVICE REQUEST-FILE\n");
        return 2;
    }
    const auto requests = zelvano::bench::readRequestFile(argv[2]);
    if (!requests) {
        std::fprintf(stderr, "%s: no request file\n", argv[2]);
        return 2;
    }
    const zelvano::bench::ReplayResult replay = zelvano::bench::replayRequests(argv[1], *requests);
    if (!replay.failure.empty()) {
        std::fprintf(stderr, "%s\n", replay.failure.c_str());
        return 1;
    }
    return 0;
}
