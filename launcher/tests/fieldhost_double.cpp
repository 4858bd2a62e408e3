// Stands in for fieldhost under the launcher: "/DREVIK_LOADER <folder> <plan>". Each run
// appends its arguments as one line to <folder>/runs.txt and then ends as the plan's entry
// for its run says: "kill" (killed by SIGKILL), or a number (that exit status).
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) return 100;
    const std::string runs = std::string(argv[2]) + "/runs.txt";
    int done = 0;
    {
        std::ifstream in(runs);
        std::string line;
        while (std::getline(in, line)) ++done;
    }
    {
        std::ofstream out(runs, std::ios::app);
        for (int i = 1; i < argc; ++i) out << (i > 1 ? " " : "") << argv[i];
        out << "\n";
    }
    std::vector<std::string> plan;
    std::stringstream ss(argv[3]);
    for (std::string step; std::getline(ss, step, ',');) plan.push_back(step);
    if (done >= static_cast<int>(plan.size())) return 101;
    const std::string& step = plan[static_cast<size_t>(done)];
    if (step == "kill") ::kill(::getpid(), SIGKILL);
    return std::stoi(step);
}
