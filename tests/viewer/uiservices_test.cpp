/*
 * Checks the replaceable UI and process services. The fixture's ui and process runner are
 * installed as current, and installing null brings back defaults, with a QtProcessRunner for
 * processes. The message shorthands record icon, title, buttons and indexes and return queued
 * answers, and a program that cannot start is reported through the result flags.
 */
#include "viewer/uiservices.h"

#include "tests/guitesting.h"
#include "viewer/processrunner.h"
#include "viewer/qtprocessrunner.h"

namespace {

using Seams = GuiTest;

TEST_F(Seams, InstalledServicesAreTheCurrentOnes) {
  EXPECT_EQ(&UiServices::current(), &ui);
  EXPECT_EQ(&ProcessRunner::current(), &processes);
  UiServices::install(nullptr);
  ProcessRunner::install(nullptr);
  EXPECT_NE(&UiServices::current(), &ui);
  EXPECT_NE(dynamic_cast<QtProcessRunner*>(&ProcessRunner::current()), nullptr);
}

TEST_F(Seams, MessageShorthands) {
  // Answers are used in order: 0 for the critical box and Ok for the warning, then Yes and No, so
  // question returns true and then false.
  ui.messageAnswers = {0, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No};
  EXPECT_EQ(ui.critical(nullptr, "", "Could not write file\n\nx", "OK"), 0);
  EXPECT_EQ(ui.warning(nullptr, "Corvane", "w"), QMessageBox::Ok);
  EXPECT_TRUE(ui.question(nullptr, "q", "Replace?"));
  EXPECT_FALSE(ui.question(nullptr, "q", "Replace?"));
  ASSERT_EQ(ui.messages.size(), 4u);
  EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
  EXPECT_EQ(ui.messages[0].buttonTexts, QStringList{"OK"});
  // The custom button text is the default, at index 0, and no button is the escape button.
  EXPECT_EQ(ui.messages[0].defaultIndex, 0);
  EXPECT_EQ(ui.messages[0].escapeIndex, -1);
  EXPECT_EQ(ui.messages[1].icon, QMessageBox::Warning);
  EXPECT_EQ(ui.messages[1].title, "Corvane");
  EXPECT_EQ(ui.messages[1].buttons, QMessageBox::Ok);
  EXPECT_EQ(ui.messages[2].icon, QMessageBox::Question);
  EXPECT_EQ(ui.messages[2].buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(Seams, AProgramThatCannotStartIsReported) {
  QtProcessRunner runner;
  // A path that does not exist comes back with started and exitedNormally both false.
  const ProcessResult result = runner.run("/nonexistent/corvane-encoder", {"-L"}, 1000);
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.exitedNormally);
}

}  // namespace
