/*
 * Tests that VertexClient objects share one reference-counted VertexServer. Constructing with
 * sizes makes a server with one reference, and copies and assignment add references and drop the
 * old server's. detach gives a client whose server is shared its own copy, and print writes either
 * the server or "(nil)". Copying from many threads leaves the count where it began.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "shapes/vertexclient.h"

namespace {

TEST(VertexClient, ConstructionReferencesOneServer) {
  VertexClient<float> none;
  EXPECT_EQ(none.getServer(), nullptr);
  VertexClient<float> a(3, 4, 0, 0);
  ASSERT_NE(a.getServer(), nullptr);
  EXPECT_EQ(a.getServer()->getRefs(), 1);
  EXPECT_EQ(a.getServer()->getSize(), 4);
  {
    VertexClient<float> b(a);
    EXPECT_EQ(b.getServer(), a.getServer());
    EXPECT_EQ(a.getServer()->getRefs(), 2);
  }
  EXPECT_EQ(a.getServer()->getRefs(), 1);
}

TEST(VertexClient, AssignSharesAndReleases) {
  VertexClient<double> a(2, 1, 0, 0);
  VertexClient<double> b(2, 1, 0, 0);
  VertexClient<double>& base = b;
  base = a;  // the old server of b goes with its last reference (ASan checks the leak)
  EXPECT_EQ(b.getServer(), a.getServer());
  EXPECT_EQ(a.getServer()->getRefs(), 2);
  // Assigning a client to itself leaves the count at 2 rather than releasing and re-adding.
  b.assign(b);
  EXPECT_EQ(a.getServer()->getRefs(), 2);
  VertexClient<double> empty;
  b.assign(empty);
  EXPECT_EQ(b.getServer(), nullptr);
  EXPECT_EQ(a.getServer()->getRefs(), 1);
  // Adopting the server already held keeps the count at 1, so the server is not released along the
  // way.
  a.setServer(*a.getServer());
  EXPECT_EQ(a.getServer()->getRefs(), 1);
}

TEST(VertexClient, SetServerAdoptsANewServer) {
  VertexClient<int> c(2, 1, 0, 0);
  // A fresh server starts with 0 references; setServer gives it the client's one, and the test
  // never deletes it.
  auto* fresh = new VertexServer<int>(5, 0, 0, 0);
  c.setServer(*fresh);
  EXPECT_EQ(c.getServer(), fresh);
  EXPECT_EQ(fresh->getRefs(), 1);
}

TEST(VertexClient, DetachCopiesOnlyASharedServer) {
  VertexClient<long double> a(2, 3, 0, 0);
  (*a.getServer())[0][0] = 7;
  VertexClient<long double> b(a);
  VertexServer<long double>* shared = a.getServer();
  // Only a shared server is copied: the count goes from 2 to 1, the copy starts with the 7 and
  // takes a write of 8 without touching the original.
  b.detach();
  ASSERT_NE(b.getServer(), shared);
  EXPECT_EQ(b.getServer()->getRefs(), 1);
  EXPECT_EQ(shared->getRefs(), 1);
  EXPECT_EQ((*b.getServer())[0][0], 7);
  (*b.getServer())[0][0] = 8;
  EXPECT_EQ((*shared)[0][0], 7);
  VertexServer<long double>* own = b.getServer();
  // A sole owner and a serverless client keep what they have.
  b.detach();
  a.detach();
  EXPECT_EQ(b.getServer(), own);
  EXPECT_EQ(a.getServer(), shared);
  VertexClient<long double> none;
  none.detach();
  EXPECT_EQ(none.getServer(), nullptr);
}

TEST(VertexClient, PrintWithAndWithoutServer) {
  VertexClient<float> none;
  std::ostringstream out;
  none.print("", out);
  EXPECT_EQ(out.str(), " Server: (nil)\n");
  out.str("");
  none.print("L", out);
  EXPECT_EQ(out.str(), "L\n Server: (nil)\n");
  VertexClient<float> some(1, 0, 0, 0);
  out.str("");
  some.print("", out);
  // The address varies between runs, so only the prefix is checked; rfind from position 0 returns
  // 0 only when it matches.
  EXPECT_EQ(out.str().rfind(" Server:\n  address  = ", 0), 0u);
}

TEST(VertexClient, ConcurrentClientsLeaveTheCountWhereItStarted) {
  VertexClient<double> owner(3, 10, 0, 0);
  const VertexClient<double>& source = owner;
  std::vector<std::thread> threads;
  // Eight threads each make and destroy 40000 references from a const client; any lost increment
  // or decrement would leave the final count away from 1.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&source] {
      for (int i = 0; i < 20000; ++i) {
        VertexClient<double> copy(source);
        VertexClient<double> another(copy);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(owner.getServer()->getRefs(), 1);
}

}  // namespace
