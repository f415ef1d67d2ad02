#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "tools/author/Media.h"
#include "tools/author/Plan.h"

// The movie's authoring tool: builds the cast, the questions and the score
// from the sources beside it, draws and encodes the media, and writes the
// generated tables, the media file and the budget table.
//
//   orvel_author <tables.cpp> <MyMovie.orv> [<budget.txt>]

namespace {

bool writeIfChanged(const std::string& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == content) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <tables.cpp> <media file> [<budget.txt>]\n", argv[0]);
        return 2;
    }
    try {
        Cast cast;
        const std::vector<Question> questions = buildQuestions();
        Score score(cast);
        buildScore(score, questions);
        score.finish();
        balanceScore(score);
        const MediaResult media = buildMedia(cast, kExpectedMediaSize);
        if (!writeIfChanged(argv[1], emitTables(cast, score, media))) {
            std::fprintf(stderr, "orvel_author: cannot write %s\n", argv[1]);
            return 1;
        }
        if (!writeIfChanged(argv[2], std::string(media.file.begin(), media.file.end()))) {
            std::fprintf(stderr, "orvel_author: cannot write %s\n", argv[2]);
            return 1;
        }
        if (argc > 3 && !writeIfChanged(argv[3], media.budget)) {
            std::fprintf(stderr, "orvel_author: cannot write %s\n", argv[3]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvel_author: %s\n", e.what());
        return 1;
    }
    return 0;
}
