#pragma once
// What two copies of the program adding calls at once, over one folder, must leave there.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "support/PlatformInFolder.h"
#include "wakeup/Chamada.h"
#include "wakeup/WakeupTable.h"

// despertar.xml in `folder` holds the `eachAdded` calls of room "1" and those of room "2", and
// no code twice.
inline void ExpectEveryCallOfBothCopies(const std::string& folder, int eachAdded) {
    PlatformInFolder platform(folder);
    std::unique_ptr<wakeup::TClientDataSet> cds;
    wakeup::CriarCDSDespertador(cds, platform);
    ASSERT_EQ(cds->RecordCount(), 2 * eachAdded);
    std::set<int> codes;
    std::map<std::string, int> rooms;
    for (int i = 0; i < cds->RecordCount(); ++i) {
        const wakeup::Chamada c = wakeup::LerChamada(*cds, i);
        ASSERT_TRUE(c.codigo);
        codes.insert(*c.codigo);
        ++rooms[std::string(c.apto)];
    }
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(2 * eachAdded)) << "a code given twice";
    EXPECT_EQ(rooms["1"], eachAdded);
    EXPECT_EQ(rooms["2"], eachAdded);
}
