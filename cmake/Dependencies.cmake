# Every third-party library the project links, found in one place.
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

if(MARIONETTE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(MARIONETTE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
