// A vertex store that cannot grow stays as it was: every allocation of one
// growth step (a vertex or a list appended, a larger size or capacity) is
// failed in turn, and the list and its server must be unchanged and usable.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "shapes/vertexserver.h"
#include "shapes/vertices.h"
#include "tests/allocation/failingallocation.h"

namespace {

using failingallocation::failEachAllocation;

// The written list, its indexes and its server's counts; apart, the
// addresses of the server and of every record within its capacity, which
// must never move.
struct State {
  std::string text;
  std::string addresses;
};

State stateOf(const Vertices<double>& list) {
  std::ostringstream text;
  list.write(text);
  for (int i = 0; i < list.getNumVertices(); ++i) text << ' ' << list.getIndex(i);
  const VertexServer<double>& server = *list.getServer();
  text << "\nrefs " << server.getRefs() << " size " << server.getSize() << " capacity " << server.getCapacity() << '\n';
  std::ostringstream addresses;
  addresses << reinterpret_cast<std::uintptr_t>(&server);
  for (int i = 0; i < server.getCapacity(); ++i) addresses << ' ' << reinterpret_cast<std::uintptr_t>(server.vertex(i));
  return State{text.str(), addresses.str()};
}

// Four vertices on a server that they fill: growing it takes a new chunk.
Vertices<double> fullList() {
  Vertices<double> list(3, 4, 0, 0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) list[i][j] = 10 * i + j;
  return list;
}

Vector<double> point(double x) {
  Vector<double> p(3);
  for (int j = 0; j < 3; ++j) p[j] = x + j;
  return p;
}

struct GrowthCase {
  const char* name;
  // Run before the allocator is armed.
  std::function<void(Vertices<double>&)> prepare;
  // The one step whose allocations fail in turn; other is a list of six on
  // a server of its own.
  std::function<void(Vertices<double>&, const Vertices<double>&)> grow;
};

std::ostream& operator<<(std::ostream& out, const GrowthCase& c) { return out << c.name; }

void nothing(Vertices<double>&) {}

const GrowthCase kCases[] = {
    {"AppendingAVector", nothing, [](Vertices<double>& list, const Vertices<double>&) { list.append(point(50)); }},
    // The second chunk full too: the step adds a third.
    {"AppendingAVectorPastTwoChunks",
     [](Vertices<double>& list) {
       for (int k = 0; k < 4; ++k) list.append(point(60 + k));
     },
     [](Vertices<double>& list, const Vertices<double>&) { list.append(point(70)); }},
    {"AppendingAList", nothing, [](Vertices<double>& list, const Vertices<double>& other) { list.append(other); }},
    {"GrowingTheServerSize", nothing,
     [](Vertices<double>& list, const Vertices<double>&) { list.getServer()->setSize(9); }},
    {"GrowingTheServerCapacity", nothing,
     [](Vertices<double>& list, const Vertices<double>&) { list.getServer()->setCapacity(10); }},
    // Records left over from a shrink are taken back before a chunk is added.
    {"GrowingTheCapacityPastItsSlack",
     [](Vertices<double>& list) {
       list.getServer()->setCapacity(12);
       list.getServer()->setCapacity(6);
     },
     [](Vertices<double>& list, const Vertices<double>&) { list.getServer()->setCapacity(20); }},
};

class FailedGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(FailedGrowth, LeavesListAndServerAsTheyWere) {
  const GrowthCase& c = GetParam();
  Vertices<double> other(3, 6, 0, 0);
  for (int i = 0; i < 6; ++i) other[i] = point(200 + 10 * i);
  Vertices<double> clean = fullList();
  c.prepare(clean);
  c.grow(clean, other);
  const State grown = stateOf(clean);
  const long failures = failEachAllocation(
      [&] {
        Vertices<double> list = fullList();
        c.prepare(list);
        return list;
      },
      [](const Vertices<double>& list) { return stateOf(list); },
      [&](Vertices<double>& list) { c.grow(list, other); },
      [](const Vertices<double>& list, const State& before, long n) {
        const State after = stateOf(list);
        EXPECT_EQ(after.text, before.text) << "allocation " << n << " failed";
        EXPECT_EQ(after.addresses, before.addresses) << "allocation " << n << " failed";
      },
      // Still usable: after a failure the same step, without failures,
      // grows it as anywhere.
      [&](const Vertices<double>& list, long n) { EXPECT_EQ(stateOf(list).text, grown.text) << "allocation " << n; });
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailedGrowth, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

}  // namespace
