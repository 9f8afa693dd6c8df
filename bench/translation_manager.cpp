// The translation manager over a 10,000-row table file: lookups that miss the
// cache and go to the table, in both directions, whether the table has the
// row (which is then cached, pushing out the least used entry) or not (which
// is never cached, so every showing of such an identifier searches again);
// and, for comparison, a lookup the cache answers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "velstudio/platform/data/client_dataset.h"
#include "velstudio/translation/VelTransUtils.h"

using namespace vel::platform;
using namespace vel;

namespace {

constexpr int RowCount = 10000;

// Rows of every kind but events, over a few hundred type names, as a large
// application's table holds them.
TTransTypeKind KindOf(int I) { return TTransTypeKind(I % 6); }
std::string TypeNameOf(int I) { return "TType" + std::to_string(I % 397); }
std::string IdentOf(int I) { return "Identifier" + std::to_string(I); }
std::string LabelOf(int I) { return "显示标签" + std::to_string(I); }

/// The table file, written once per process into a scratch directory.
class TTableFile {
 public:
  TTableFile() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "bench-transman-XXXXXX").string();
    Dir = mkdtemp(Tmpl.data());
    Name = Dir + "/table.xml";
    TClientDataSet D(nullptr);
    for (const char* F : {"TranTypeKind", "TypeName", "Indent", "CnLabel"}) D.FieldDefs()->Add(F, ftString, 10);
    D.CreateDataSet();
    for (int I = 0; I < RowCount; ++I) {
      D.Append();
      D.Fields()->Fields(0)->SetAsString(std::string(TransTypeKindStrs[KindOf(I)]));
      D.Fields()->Fields(1)->SetAsString(TypeNameOf(I));
      D.Fields()->Fields(2)->SetAsString(IdentOf(I));
      D.Fields()->Fields(3)->SetAsString(LabelOf(I));
      D.Post();
    }
    D.SaveToFile(Name);
  }
  ~TTableFile() { std::filesystem::remove_all(Dir); }

  std::string Dir, Name;
};

const TTableFile& Table() {
  static const TTableFile File;
  return File;
}

/// A manager on the table with an empty shared cache; the table is opened and
/// indexed by one lookup of each direction before the timing starts.
TVelTransMan& Manager() {
  static TVelTransMan Man(Table().Name);
  VelTransCache()->Clear();
  Man.IdentToLabel(KindOf(0), TypeNameOf(0), IdentOf(0));
  Man.LabelToIdent(KindOf(0), TypeNameOf(0), LabelOf(0));
  VelTransCache()->Clear();
  return Man;
}

// Every row of the table in turn: far more rows than the cache holds, so each
// lookup misses the cache, finds the row in the table and caches it.
void BM_MissFoundInTable(benchmark::State& State) {
  TVelTransMan& Man = Manager();
  struct TKey {
    TTransTypeKind Kind;
    std::string TypeName, Ident, Label;
  };
  std::vector<TKey> Keys;
  for (int I = 0; I < RowCount; ++I) Keys.push_back({KindOf(I), TypeNameOf(I), IdentOf(I), LabelOf(I)});
  const bool ToLabel = State.range(0) == 1;
  std::size_t I = 0;
  for (auto _ : State) {
    const TKey& K = Keys[I];
    std::string Result =
        ToLabel ? Man.IdentToLabel(K.Kind, K.TypeName, K.Ident) : Man.LabelToIdent(K.Kind, K.TypeName, K.Label);
    benchmark::DoNotOptimize(Result);
    if (++I == Keys.size()) I = 0;
  }
  const TKey& Last = Keys[RowCount - 1];
  if (Man.IdentToLabel(Last.Kind, Last.TypeName, Last.Ident) != Last.Label) State.SkipWithError("a row was not found");
  State.SetLabel(ToLabel ? "identifier to label" : "label to identifier");
}
BENCHMARK(BM_MissFoundInTable)->Arg(1)->Arg(0);

/// Fills the shared cache with rows of the table, so that a miss scans all of it.
void FillCache(TVelTransMan& Man) {
  for (int I = 0; VelTransCache()->Count() < VelTransCache()->MaxLength(); ++I)
    Man.IdentToLabel(KindOf(I), TypeNameOf(I), IdentOf(I));
}

// Identifiers the table has no row for, as the plain values of most properties
// are: never cached, so the full cache is scanned and the table searched every time.
void BM_MissNoRow(benchmark::State& State) {
  TVelTransMan& Man = Manager();
  FillCache(Man);
  const int Count = VelTransCache()->Count();
  std::vector<std::string> Values;
  for (int I = 0; I < 1024; ++I) Values.push_back(std::to_string(I * 7));
  std::size_t I = 0;
  for (auto _ : State) {
    std::string Result = Man.IdentToLabel(ttkEnum, "Integer", Values[I]);
    benchmark::DoNotOptimize(Result);
    I = (I + 1) % Values.size();
  }
  if (VelTransCache()->Count() != Count) State.SkipWithError("a value without a row was cached");
}
BENCHMARK(BM_MissNoRow);

// A row the full cache answers, through the manager: the cost of the table
// check and the manager's own work on top of the cache's.
void BM_HitThroughManager(benchmark::State& State) {
  TVelTransMan& Man = Manager();
  FillCache(Man);
  const TVelTransCacheItem* Last = VelTransCache()->GetTransItem(VelTransCache()->Count() - 1);
  const std::string TypeName = Last->TypeName, Ident = Last->Ident;
  const TTransTypeKind K = KindOf(std::stoi(Ident.substr(10)));  // after "Identifier"
  const int Count = VelTransCache()->Count();
  for (auto _ : State) {
    std::string Result = Man.IdentToLabel(K, TypeName, Ident);
    benchmark::DoNotOptimize(Result);
  }
  // A lookup that went to the table would have cached the row a second time.
  if (VelTransCache()->Count() != Count) State.SkipWithError("the lookup went to the table");
}
BENCHMARK(BM_HitThroughManager);

}  // namespace
