// Writes the new-job script from the job steps: make_newjob_sql <output .sql>.
#include <cstdio>
#include <filesystem>
#include <string>

#include "NewJobSchema.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_newjob_sql <output.sql>\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::string error;
    if (!zul_upgrade::WriteNewJobScript(out.wstring(), &error)) {
        std::fprintf(stderr, "make_newjob_sql: could not build the job schema into %s: %s\n", argv[1], error.c_str());
        std::filesystem::remove(out);
        return 1;
    }
    return 0;
}
