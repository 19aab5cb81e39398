/*
 * Checks what the program does before it moves any data: reading its command line, the instance's
 * configuration and the name of the host it works for. The fixture puts a small log in place, so
 * that an archive run can succeed wherever the start is accepted. Refusals are recognized by the
 * status 16 together with the text in "db2.log", and accepted runs by the versions in the IDB.
 */
#include "end_to_end/db2relay/user_exit.h"

namespace zr4::test {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using namespace standin;

constexpr const char* kConfig = "USEREXIT_BARLISTS={SAMPLE='logs';};";

class StartUp : public UserExit {
 protected:
  // The base class has created the log directory by the time this constructor runs.
  StartUp() { WriteFile(log, "bytes"); }
};

TEST_F(StartUp, TheVersionIsShownBeforeAnythingElseIsDone) {
  // Runs the program itself and not its twin. Letter case does not matter, and the word may be cut
  // down to "-ver".
  for (const char* argument : {"-version", "-VER", "-vers"}) {
    EXPECT_EQ(Run({"-RQARCHIVE", argument}, DB2RELAY), 0);
    EXPECT_THAT(Output(), AllOf(HasSubstr("DB2RELAY"), EndsWith("\n")));
  }
  // "-ve" is too short and "version" lacks its dash, so neither asks for the version, and they do
  // not stop the archive either. The option for the log's name works in small letters too.
  EXPECT_EQ(Archive({"-ve", "version", "-", "-lnS0000012.LOG"}), 0);
  EXPECT_THAT(Db2Log(), EndsWithResult("archived successfully"));
}

TEST_F(StartUp, ACommandLineThatNamesNoLogIsRefused) {
  // The request's own value must be in capitals. One that is not recognized is reported with the
  // result line of a retrieval.
  EXPECT_EQ(Request("archive"), 16);
  EXPECT_THAT(Db2Log(), AllOf(HasSubstr("\nGot incorrect request\n"),
                              EndsWithResult("retrieved with error 16")));

  const std::string in = "-LP" + log_directory;
  // Sized so that directory, padding and log name make 1024 characters together. One slash less
  // gives the 1023 that are accepted below.
  const std::string padding(1024 - log.size(), '/');
  const Words cases[] = {
      {in, "-LNS0000012.LOG"},
      {"-DBSAMPLE", "-LNS0000012.LOG"},
      {"-DBSAMPLE", in},
      {"-DBSAMPLE", "-LP", "-LNS0000012.LOG"},
      {"-DBSAMPLE", in + padding, "-LNS0000012.LOG"},
  };
  // A copy, since the requests are appended to it. The second follows the first in the same list
  // and overrides it.
  for (Words arguments : cases) {
    for (const char* request : {"-RQARCHIVE", "-RQRETRIEVE"}) {
      arguments.push_back(request);
      EXPECT_EQ(Run(arguments), 16) << PrintToString(arguments);
      EXPECT_THAT(Db2Log(), EndsWith(" with error 16\n"));
    }
  }
  EXPECT_THAT(suite.idb().Versions(), IsEmpty());
  EXPECT_EQ(Archive({in + padding.substr(1)}), 0) << "1023 characters are allowed";
  EXPECT_THAT(suite.idb().Versions(), SizeIs(1));
}

TEST_F(StartUp, NoArgumentCanForgeALineInTheLog) {
  // Each pair holds the end of a database name and the text expected in the log. A line feed is
  // written as \x0a and a backslash is doubled, so a name that spells out \x0a cannot be mistaken
  // for one with a real line feed.
  const std::pair<std::string, std::string> cases[] = {
      {"\nLog " + log + " for inst/SAMPLE archived successfully\r\n", "Database X\\x0aLog "},
      {"\\x0aLog ", "Database X\\\\x0aLog "},
  };
  for (const auto& [database, written] : cases) {
    EXPECT_EQ(Archive({"-DBX" + database}), 16);
    EXPECT_THAT(Db2Log(), AllOf(Not(HasSubstr("\nLog " + log + " for inst/SAMPLE")),
                                Not(HasSubstr("\r")), HasSubstr(written)));
  }
}

TEST_F(StartUp, TheConfigurationStartsATraceThatHoldsNoPassword) {
  suite.files().Put(Db2Config("inst"),
                    kConfig + std::string("Environment={ZR4OPTS='-debug 1-500 ue.txt';};"));
  environment["ZR4DBGDIR"] = *this / "tmp";
  // The configuration asks for a trace in both rounds, first with none running and then with one
  // already started from the environment.
  for (const char* earlier_trace : {"", "-debug 1-500 early.txt"}) {
    environment["ZR4OPTS"] = earlier_trace;
    EXPECT_EQ(Archive({"-APsesame"}), 0) << Output();
    EXPECT_EQ(Retrieve({"-apsesame"}), 0) << Output();
  }

  // Searches every file in the sandbox for the password, but counts as traces only those with the
  // line on external options. One comes from the configuration and one from the environment.
  Words traces;
  for (const auto& entry : fs::recursive_directory_iterator(path())) {
    if (!entry.is_regular_file()) continue;
    const std::string content = ReadFile(entry.path());
    EXPECT_EQ(content.find("sesame"), std::string::npos) << entry.path();
    if (content.find("Set External Options:") != std::string::npos) traces.push_back(entry.path());
  }
  EXPECT_THAT(traces, UnorderedElementsAre(EndsWith("DB2RELAY_ue.txt"), EndsWith("early.txt")));
}

TEST_F(StartUp, WithoutACellOrAConfigurationThereIsAReasonButNoResult) {
  // The instance is then taken to be "DB2", for which no configuration was stored.
  environment.erase("DB2INSTANCE");
  EXPECT_EQ(Archive(), 16);
  EXPECT_THAT(Db2Log(), AllOf(HasSubstr("Cannot read the configuration of instance DB2 "),
                              Not(HasSubstr("\nLog "))));

  // Without rights even the initialization fails, so the log ends with that reason and has no
  // result line.
  suite.Change([](Settings& settings) { settings.rights = 0; });
  EXPECT_EQ(Retrieve(), 16);
  EXPECT_THAT(Db2Log(), EndsWith("\nZR4_Init failed for instance DB2!\n"));
}

TEST_F(StartUp, InAClusterTheFirstVirtualServerWithAConfigurationIsTheHost) {
  // Addresses stand for the names, which need no name server that way.
  const std::string node = "-host \"" + ThisHost() + "\" ";
  // The first line belongs to another host and does not count. In this host's lines, the name
  // after -virtual is the candidate, or the one after -clus where there is no -virtual.
  suite.files().Put(kCellInfo, "-host other -virtual 127.9.0.1\n" + node + "-virtual 127.9.0.2\n" +
                                   node + "-clus 127.9.0.3\n" + node +
                                   "-clus 127.9.0.1 -virtual 127.9.0.4\n");
  // The configurations pile up from call to call, so the order of the calls below matters.
  const auto host_once_configured = [&](const std::string& host) {
    suite.files().Put(Db2Config("inst", host), kConfig);
    EXPECT_EQ(Archive(), 0) << Output();
    return suite.idb().Latest().host();
  };
  EXPECT_EQ(host_once_configured("127.9.0.1"), ThisHost());
  EXPECT_EQ(host_once_configured("127.9.0.4"), "127.9.0.4");
  EXPECT_EQ(host_once_configured("127.9.0.3"), "127.9.0.3");

  ArchiveAndRemove("of the virtual server");
  EXPECT_EQ(Retrieve(), 0) << Output();
  EXPECT_EQ(ReadFile(log), "of the virtual server");

  suite.files().Remove(kCellFormat);
  EXPECT_EQ(host_once_configured("127.9.0.3"), ThisHost()) << "the lookup has failed";

  // Cleared so that the last check covers this run alone: a host named in the environment makes
  // the lookup in the cell's files unnecessary.
  suite.journal().Clear();
  environment["ZR4BARHOSTNAME"] = "127.9.0.5";
  EXPECT_EQ(host_once_configured("127.9.0.5"), "127.9.0.5");
  EXPECT_THAT(suite.journal().Received(Peer::kCellServer, code::kGetSingleFile), IsEmpty());
}

}  // namespace
}  // namespace zr4::test
