// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dictionary search speed (entries per millisecond) for the straightforward
// recogniser and the index, on generated dictionaries of 10^3, 10^5 and 10^6
// entries of 5 to 30 codes with 20-code strokes; the time to load a 10^6-entry
// file; and the memory the loaded dictionary and its index hold.
//
//   bench_recherche                       all of it
//   bench_recherche --charger-seulement F  (used by the memory figure) loads F,
//                                         builds its index, prints RSS figures
#include "RechercheTrace.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"
#include "support/ReferenceOCR.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace quilby;

constexpr std::size_t Tailles[] = {1'000, 100'000, 1'000'000};
constexpr int LongueurChaine = 20;

// A chain the pads could make: codes 1 to 8, no two neighbours equal.
std::string Codes(std::mt19937& Gen, int Longueur) {
    std::uniform_int_distribution<int> Code(1, 8);
    std::string s;
    while (static_cast<int>(s.size()) < Longueur) {
        const char c = static_cast<char>('0' + Code(Gen));
        if (s.empty() || s.back() != c)
            s += c;
    }
    return s;
}

// Entry i of the generated dictionaries: a one-letter value, 5 to 30 codes.
template <class F> void Generer(std::size_t N, F&& Recevoir) {
    std::mt19937 Gen(static_cast<std::uint32_t>(N));
    std::uniform_int_distribution<int> Longueur(5, 30);
    for (std::size_t i = 0; i < N; ++i)
        Recevoir(std::string(1, static_cast<char>('a' + i % 26)), Codes(Gen, Longueur(Gen)));
}

const TListeDico& DicoDeTaille(std::size_t N) {
    static std::map<std::size_t, std::unique_ptr<TListeDico>> Caches;
    auto& Liste = Caches[N];
    if (!Liste) {
        Liste = std::make_unique<TListeDico>();
        Generer(N, [&](const std::string& V, const std::string& D) { Liste->Ajouter(V, D); });
        Liste->Compacter();
    }
    return *Liste;
}

const std::vector<std::string>& ChainesTraits() {
    static const std::vector<std::string> t = [] {
        std::mt19937 Gen(20);
        std::vector<std::string> v;
        for (int i = 0; i < 64; ++i)
            v.push_back(Codes(Gen, LongueurChaine));
        return v;
    }();
    return t;
}

// This thread's processor time in milliseconds: on a busy machine it keeps the
// figure to what one core does.
double MillisecondesProcesseur() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times each search on its own and reports entries per millisecond, of wall
// time and of processor time.
template <class F> void MesurerRecherches(benchmark::State& State, std::size_t N, F&& Chercher) {
    double Murales = 0, Processeur = 0;
    std::size_t i = 0;
    for (auto _ : State) {
        const std::string& Chaine = ChainesTraits()[i++ % ChainesTraits().size()];
        const double DebutProcesseur = MillisecondesProcesseur();
        const auto Debut = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Chercher(Chaine));
        Murales +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Debut)
                .count();
        Processeur += MillisecondesProcesseur() - DebutProcesseur;
    }
    const double Entrees = static_cast<double>(N) * static_cast<double>(State.iterations());
    State.counters["entrees_par_ms"] = Entrees / Murales;
    State.counters["entrees_par_ms_cpu"] = Entrees / Processeur;
}

void BM_Reference(benchmark::State& State) {
    const auto N = static_cast<std::size_t>(State.range(0));
    const TListeDico& Liste = DicoDeTaille(N);
    MesurerRecherches(State, N, [&](const std::string& Chaine) {
        return reference::MeilleureEntree(Chaine, Liste);
    });
}

void BM_Index(benchmark::State& State) {
    const auto N = static_cast<std::size_t>(State.range(0));
    const auto Voie = static_cast<TVoieCalcul>(State.range(1));
    if (!VoieDisponible(Voie)) {
        State.SkipWithError("voie indisponible sur ce processeur");
        return;
    }
    State.SetLabel(NomVoie(Voie == TVoieCalcul::Automatique ? VoieAutomatique() : Voie));
    const TListeDico& Liste = DicoDeTaille(N);
    const TIndexRecherche& Index = Liste.Index(); // built outside the timing
    MesurerRecherches(State, N,
                      [&](const std::string& Chaine) { return Index.Chercher(Chaine, Voie); });
}

// A generated 10^6-entry dictionary file, removed at exit.
const std::string& FichierMillion() {
    static const struct TFichier {
        std::string Chemin;
        TFichier() {
            Chemin = (std::filesystem::temp_directory_path() / "quilby-bench-XXXXXX").string();
            const int Fd = ::mkstemp(Chemin.data());
            if (Fd < 0)
                throw std::runtime_error("fichier temporaire impossible");
            ::close(Fd);
            std::ofstream f(Chemin, std::ios::binary);
            Generer(1'000'000, [&](const std::string& V, const std::string& D) {
                f << V << '=' << D << '\n';
            });
        }
        ~TFichier() { std::remove(Chemin.c_str()); }
    } Fichier;
    return Fichier.Chemin;
}

void BM_Chargement(benchmark::State& State) {
    const std::string& Chemin = FichierMillion();
    for (auto _ : State) {
        TListeDico Liste;
        if (!ChargerFichierDico(Chemin, Liste))
            State.SkipWithError("chargement impossible");
        benchmark::DoNotOptimize(Liste.Nombre());
    }
    State.counters["octets_fichier"] = static_cast<double>(std::filesystem::file_size(Chemin));
}

void BM_ConstructionIndex(benchmark::State& State) {
    const TListeDico& Liste = DicoDeTaille(1'000'000);
    for (auto _ : State) {
        TIndexRecherche Index(Liste);
        benchmark::DoNotOptimize(Index.OctetsOccupes());
    }
}

std::size_t OctetsAlloues() {
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Memory held: bytes allocated by a loaded 10^6-entry dictionary and its index
// (allocator figures, in this process); and the peak resident size of a fresh
// process that does only that, against the same process before loading.
void BM_Memoire(benchmark::State& State) {
    const std::string& Chemin = FichierMillion();
    double Liste = 0, Index = 0;
    for (auto _ : State) {
        const std::size_t Avant = OctetsAlloues();
        TListeDico Dico;
        ChargerFichierDico(Chemin, Dico);
        const std::size_t Charge = OctetsAlloues();
        Dico.Index();
        const std::size_t Indexe = OctetsAlloues();
        Liste = static_cast<double>(Charge - Avant);
        Index = static_cast<double>(Indexe - Charge);
    }
    constexpr double Mio = 1024.0 * 1024.0;
    State.counters["liste_Mio"] = Liste / Mio;
    State.counters["index_Mio"] = Index / Mio;
    State.counters["total_Mio"] = (Liste + Index) / Mio;

    // popen runs a shell, whose /proc/self is the shell: name our own binary.
    const std::string Soi = std::filesystem::read_symlink("/proc/self/exe").string();
    FILE* Sortie = ::popen(("'" + Soi + "' --charger-seulement '" + Chemin + "'").c_str(), "r");
    double RssAvant = 0, RssPic = 0;
    if (Sortie == nullptr || std::fscanf(Sortie, "%lf %lf", &RssAvant, &RssPic) != 2)
        State.SkipWithError("mesure du pic de mémoire impossible");
    if (Sortie != nullptr)
        ::pclose(Sortie);
    State.counters["rss_initial_Mio"] = RssAvant / 1024.0;
    State.counters["rss_pic_Mio"] = RssPic / 1024.0;
    State.counters["rss_pic_dico_Mio"] = (RssPic - RssAvant) / 1024.0;
}

// Resident size now, in KiB.
long RssActuel() {
    std::ifstream f("/proc/self/statm");
    long Pages = 0, Residentes = 0;
    f >> Pages >> Residentes;
    return Residentes * (::sysconf(_SC_PAGESIZE) / 1024);
}

int ChargerSeulement(const char* Chemin) {
    const long Avant = RssActuel();
    TListeDico Dico;
    if (!ChargerFichierDico(Chemin, Dico))
        return 1;
    benchmark::DoNotOptimize(Dico.Index().Chercher(ChainesTraits()[0]));
    struct rusage Usage {};
    ::getrusage(RUSAGE_SELF, &Usage);
    std::cout << Avant << ' ' << Usage.ru_maxrss << '\n';
    return 0;
}

void Parametres(benchmark::internal::Benchmark* b) {
    for (const std::size_t N : Tailles)
        for (const TVoieCalcul v : {TVoieCalcul::Automatique, TVoieCalcul::Scalaire,
                                    TVoieCalcul::Sse2, TVoieCalcul::Avx2, TVoieCalcul::Avx512})
            b->Args({static_cast<std::int64_t>(N), static_cast<std::int64_t>(v)});
}

} // namespace

BENCHMARK(BM_Reference)->Arg(1'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->Arg(100'000)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Index)->Apply(Parametres)->ArgNames({"N", "voie"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chargement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructionIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memoire)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--charger-seulement")
        return ChargerSeulement(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
