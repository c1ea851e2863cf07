#include "records/profilo.h"

#include <algorithm>
#include <bit>
#include <string>

#include "records/records.h"

namespace {

[[noreturn]] void riga_inesistente(int64_t r) {
    throw guasto_esecuzione("riga " + std::to_string(r) + " del profilo inesistente");
}

}  // namespace

void piano_profilo::crea(int64_t righe) {
    righe_ = righe;
    righe_iniziali_ = 0;
    tratti_.clear();
}

void piano_profilo::inizia() {
    if (righe_ < 1) riga_inesistente(0);
    righe_iniziali_ = 1;
    if (righe_ < 2) riga_inesistente(1);
    righe_iniziali_ = 2;
}

void piano_profilo::aggiungi_punto(int64_t r, double k) {
    // The rows read and written, checked in the order they are reached.
    for (int64_t riga : {r - 2, r - 1, r})
        if (riga < 0 || riga >= righe_) riga_inesistente(riga);
    if (r != fine_punti()) throw guasto_esecuzione("riga " + std::to_string(r) + " del profilo fuori ordine");
    // Bits, not value: a run keeps exactly the k its points were turned by.
    if (!tratti_.empty() && std::bit_cast<uint64_t>(tratti_.back().k) == std::bit_cast<uint64_t>(k))
        ++tratti_.back().fine;
    else
        tratti_.push_back({r + 1, k});
}

std::vector<riga_profilo> righe_profilo(const piano_profilo& p, int64_t da, int64_t a) {
    da = std::clamp<int64_t>(da, 0, p.righe());
    a = std::clamp<int64_t>(a, da, p.righe());
    std::vector<riga_profilo> righe(static_cast<size_t>(a - da));
    auto metti = [&](int64_t r, const riga_profilo& riga) {
        if (r >= da && r < a) righe[static_cast<size_t>(r - da)] = riga;
    };
    if (p.righe_iniziali() >= 1) metti(0, {valore_profilo::da_intero(0), valore_profilo::da_intero(0)});
    if (p.righe_iniziali() >= 2) metti(1, {valore_profilo::da_intero(0), valore_profilo::da_intero(1)});
    if (a > 2) {
        // Each point needs the ones before it: the walk starts at row 2.
        int64_t r = 2;
        p.per_ogni_punto([&](double x, double y) { metti(r++, {valore_profilo::da_doppio(x), valore_profilo::da_doppio(y)}); },
                         a);
    }
    return righe;
}

std::vector<riga_profilo> tutte_le_righe(const piano_profilo& p) { return righe_profilo(p, 0, p.righe()); }
