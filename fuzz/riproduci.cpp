// Replays fuzz inputs through a target without libFuzzer, so that under any
// compiler the seed corpus and every input that once made a target fail run
// as ordinary tests. Arguments: files, or folders whose files are all run (in
// name order). A broken property aborts; a path that does not exist fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione);

namespace {

namespace fs = std::filesystem;

bool esegui_file(const fs::path& percorso) {
    std::ifstream in(percorso, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "impossibile leggere '%s'\n", percorso.string().c_str());
        return false;
    }
    const std::string dati(std::istreambuf_iterator<char>(in), {});
    std::fprintf(stderr, "%s (%zu byte)\n", percorso.string().c_str(), dati.size());
    // A copy of exactly the input's size, so that a sanitizer sees any read past its end.
    std::vector<uint8_t> copia(dati.begin(), dati.end());
    LLVMFuzzerTestOneInput(copia.data(), copia.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s file_o_cartella...\n", argv[0]);
        return 2;
    }
    int eseguiti = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path percorso = argv[i];
        std::vector<fs::path> file;
        if (fs::is_directory(percorso)) {
            for (const auto& voce : fs::directory_iterator(percorso))
                if (voce.is_regular_file()) file.push_back(voce.path());
            std::sort(file.begin(), file.end());
        } else {
            file.push_back(percorso);
        }
        for (const fs::path& f : file) {
            if (!esegui_file(f)) return 1;
            ++eseguiti;
        }
    }
    std::fprintf(stderr, "%d input eseguiti senza errori\n", eseguiti);
    return 0;
}
