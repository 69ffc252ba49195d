#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shapes/curve.h"
#include "shapes/shapeset.h"
#include "shapes/vertices.h"
#include "support/filewriteerror.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::curveThrough;
using shapetesting::pointsIn;
using shapetesting::pointsOf;

namespace {

template <typename T>
class ShapeSetOperationsTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ShapeSetOperationsTyped, ShapeTypes);

std::set<std::string> filesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
    names.insert(std::filesystem::relative(entry.path(), directory).string());
  return names;
}

TYPED_TEST(ShapeSetOperationsTyped, AverageIsTheMeanOfADetachedCopy) {
  using T = TypeParam;
  Vertices<T> a = pointsOf<T>({{0, 0}});
  Vertices<T> b = pointsOf<T>({{2, 4}});
  ShapeSet<T> set;
  EXPECT_EQ(set.average(), nullptr);

  set.addShape(&a, false);
  std::unique_ptr<Shape<T>> single(set.average());
  ASSERT_NE(single, nullptr);
  EXPECT_NE(single->getServer(), a.getServer());
  EXPECT_EQ(single->getShapeType(), ShapeType::Vertices);

  set.addShape(&b, true);
  std::unique_ptr<Shape<T>> mean(set.average());
  EXPECT_EQ(pointsIn(dynamic_cast<Vertices<T>&>(*mean)), (std::vector<std::vector<T>>{{1, 2}}));
  EXPECT_EQ(mean->getName(), "");
  EXPECT_EQ(pointsIn(a), (std::vector<std::vector<T>>{{0, 0}}));
}

TEST(ShapeSetOperations, AverageRefusesNullEntriesAndMixedKinds) {
  const std::string where = "Shape<T>& ShapeSet<T>::average() const";
  Vertices<double> list = pointsOf<double>({{0, 0}});
  Curve<double> curve = curveThrough<double>({{1, 1}}, true);
  ShapeSet<double> mixed;
  mixed.addShape(&list, false);
  mixed.addShape(&curve, false);
  expectError<UsageError>([&] { mixed.average(); }, where, "Shapes in this set are not of the same type");
  // The null check comes before the kind check.
  mixed.addShape(nullptr, false);
  expectError<UsageError>([&] { mixed.average(); }, where, "Null shape in set");
  ShapeSet<double> leadingNull;
  leadingNull.addShape(nullptr, false);
  leadingNull.addShape(&list, false);
  expectError<UsageError>([&] { leadingNull.average(); }, where, "Null shape in set");

  // Members of one kind that cannot be added pass the addition's error on.
  Vertices<double> longer = pointsOf<double>({{0, 0}, {1, 1}});
  ShapeSet<double> sizes;
  sizes.addShape(&list, false);
  sizes.addShape(&longer, false);
  EXPECT_THROW(sizes.average(), UsageError);
  EXPECT_EQ(pointsIn(list), (std::vector<std::vector<double>>{{0, 0}}));
}

TEST(ShapeSetOperations, CloneCopiesMembersNamesAndFlags) {
  Curve<float> curve = curveThrough<float>({{1, 2}, {3, 4}}, true);
  curve.setName("rim");
  Vertices<float> list = pointsOf<float>({{5, 6}});
  list.setName("dots");
  ShapeSet<float> set;
  set.setName("liver");
  set.addShape(&curve, true);
  set.addShape(nullptr, true);
  set.addShape(&list, false);

  std::unique_ptr<ShapeSet<float>> copy(set.clone());
  EXPECT_EQ(copy->getName(), "liver");
  ASSERT_EQ(copy->getNumShapes(), 3);
  EXPECT_EQ(copy->operator[](1), nullptr);
  for (int i : {0, 1, 2}) EXPECT_EQ(copy->isReference(i), set.isReference(i)) << i;
  for (int i : {0, 2}) {
    Shape<float>* member = (*copy)[i];
    ASSERT_NE(member, nullptr);
    EXPECT_NE(member, set[i]);
    EXPECT_EQ(member->getName(), set[i]->getName());
    EXPECT_EQ(member->getShapeType(), set[i]->getShapeType());
    EXPECT_EQ(values(member->toVector()), values(set[i]->toVector()));
  }
  EXPECT_TRUE(dynamic_cast<Curve<float>&>(*(*copy)[0]).isOpen());
  copy->clear();
}

TEST(ShapeSetOperations, SaveWritesOneFilePerMemberWithOrWithoutTrailingSlash) {
  TempDir dir;
  Curve<double> a = curveThrough<double>({{1, 2}, {3, 4}}, true);
  a.setName("a");
  Vertices<double> b = pointsOf<double>({{5, 6}});
  b.setName("b");
  ShapeSet<double> set;
  set.setName("liver");
  set.addShape(&a, false);
  set.addShape(nullptr, false);
  set.addShape(&b, true);
  for (const std::string& out : {dir.directory("out"), dir.directory("slash") + "/"}) {
    set.save(out, false);
    EXPECT_EQ(filesIn(out), (std::set<std::string>{"liver-a.cv", "liver-b.vx"})) << out;
    EXPECT_EQ(Curve<double>(out + "/liver-a.cv").toVector().getSize(), 4);
  }
  // Again with overwrite: replaced, not refused.
  set.save(dir.path("out"), true);
  EXPECT_EQ(filesIn(dir.path("out")), (std::set<std::string>{"liver-a.cv", "liver-b.vx"}));
}

TEST(ShapeSetOperations, SaveRefusesUnusableNamesBeforeWriting) {
  const std::string where = "void ShapeSet<T>::save(const string&,bool) const";
  TempDir dir;
  const std::string out = dir.directory("out");
  const struct {
    std::string setName;
    std::string memberName;
    std::string directory;
    std::string what;
  } cases[] = {
      {"liver", "b", "", "Empty directory name"},
      {"liver", "../x", out, "Name not usable in a file name: ../x"},
      {"liver", ".", out, "Name not usable in a file name: ."},
      {"liver", "..", out, "Name not usable in a file name: .."},
      {"a/b", "b", out, "Name not usable in a file name: a/b"},
      {"..", "b", out, "Name not usable in a file name: .."},
  };
  for (const auto& c : cases) {
    Vertices<float> first = pointsOf<float>({{1, 1}});
    first.setName("first");
    Vertices<float> bad = pointsOf<float>({{2, 2}});
    bad.setName(c.memberName);
    ShapeSet<float> set;
    set.setName(c.setName);
    set.addShape(&first, false);
    set.addShape(&bad, false);
    expectError<UsageError>([&] { set.save(c.directory, true); }, where, c.what);
    EXPECT_TRUE(filesIn(dir.path()) == std::set<std::string>{"out"}) << c.what;
  }
}

TEST(ShapeSetOperations, SaveStopsAtAnExistingFileKeepingTheEarlierOnes) {
  TempDir dir;
  const std::string out = dir.directory("out");
  dir.file("out/s-b.vx", "old");
  Vertices<float> a = pointsOf<float>({{1, 1}});
  a.setName("a");
  Vertices<float> b = pointsOf<float>({{2, 2}});
  b.setName("b");
  Vertices<float> c = pointsOf<float>({{3, 3}});
  c.setName("c");
  ShapeSet<float> set;
  set.setName("s");
  for (Vertices<float>* v : {&a, &b, &c}) set.addShape(v, false);
  expectError<FileWriteError>([&] { set.save(out, false); }, "void Shape::save(const string&,const bool) const",
                              "File already exists", out + "/s-b.vx");
  EXPECT_EQ(filesIn(out), (std::set<std::string>{"s-a.vx", "s-b.vx"}));
  EXPECT_EQ(TempDir::read(out + "/s-b.vx"), "old");
}

}  // namespace
