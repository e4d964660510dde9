// The gazetteer and airport list that referee the stations' positions: the names stations and
// references are compared by, and the reading of the two packages' JSON.
#include "tools/metdata/placereferences.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace climate;

// Fixes, by tables of cases, how a place name is reduced to a key, how a station's name is split
// into such keys, and how gazetteer places and airports are found again under them. Entries go
// into PlaceReferences under their raw names, while named() and placesNamedAlike() are asked with
// names already normalised, so a change to the normalisation shows in the lookup tests too. The
// tests share no state: those that need a PlaceReferences fill their own.
TEST(PlaceReferences, NamesAreComparedWithoutAccentsCaseAndStationWords) {
    // A hyphen parts two words where an apostrophe joins them: "El-Tor" gives "el tor",
    // "N'zerekore" gives "nzerekore". Stripping combining marks alone would not do, as "Ł" and the
    // dotless "ı" have no decomposition in Unicode, and "ß" and "æ" become two letters. A name
    // made only of station words gives an empty key, which callers must expect.
    const struct {
        const char* name;
        const char* normalised;
    } cases[] = {
        {.name = "Macapá", .normalised = "macapa"},
        {.name = "MACAPA", .normalised = "macapa"},
        {.name = "Morro do Chapéu", .normalised = "morro do chapeu"},
        {.name = "Nzérékoré", .normalised = "nzerekore"},
        {.name = "N'zerekore", .normalised = "nzerekore"},
        {.name = "Chatham A.", .normalised = "chatham"},
        {.name = "Santa Cruz Aero.", .normalised = "santa cruz"},
        {.name = "Saiq Airp.", .normalised = "saiq"},
        {.name = "Columbus Ap.", .normalised = "columbus"},
        {.name = "Tucson/Int'l", .normalised = "tucson"},
        {.name = "Hong Kong Obs.", .normalised = "hong kong"},
        {.name = "Lusaka City Met. Off.", .normalised = "lusaka city"},
        {.name = "Macapá International Airport", .normalised = "macapa"},
        {.name = "El-Tor", .normalised = "el tor"},
        {.name = "  Ponta   Porã ", .normalised = "ponta pora"},
        {.name = "Ōmaezaki", .normalised = "omaezaki"},
        {.name = "Łódź", .normalised = "lodz"},
        {.name = "Şanlıurfa", .normalised = "sanliurfa"},
        {.name = "Constanța", .normalised = "constanta"},
        {.name = "Straße", .normalised = "strasse"},
        {.name = "Færder", .normalised = "faerder"},
        {.name = "Sao Tome\xcc\x81", .normalised = "sao tome"},  // a combining accent
        {.name = "Москва", .normalised = "Москва"},              // another script stays as it is
        {.name = "Airport", .normalised = ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalisedPlaceName(c.name), c.normalised) << c.name;
}

TEST(PlaceReferences, AStationIsFoundByItsWholeNameAndItsParts) {
    // The vectors are compared in order: the whole name first, then its parts from left to right.
    // Brackets, slashes and hyphens part a name, a space does not, so "Morada Nova" stays whole.
    // "Asuncion/Aeropuerto" loses its station word, and the whole name and its one remaining part
    // are then the same key, given once.
    const struct {
        const char* station;
        std::vector<std::string> names;
    } cases[] = {
        {.station = "Morada Nova", .names = {"morada nova"}},
        {.station = "Harare (Kutsaga)", .names = {"harare kutsaga", "harare", "kutsaga"}},
        {.station = "Cayenne/Matoury", .names = {"cayenne matoury", "cayenne", "matoury"}},
        {.station = "Montgomery/Dly.", .names = {"montgomery dly", "montgomery", "dly"}},
        {.station = "Asuncion/Aeropuerto", .names = {"asuncion"}},
        {.station = "Cardiff-Wales Airport", .names = {"cardiff wales", "cardiff", "wales"}},
        {.station = "Ai", .names = {}},  // fewer than three letters
    };
    for (const auto& c : cases) EXPECT_EQ(placeNamesOfStation(c.station), c.names) << c.station;
}

// The words that say which airport a station is, and that it is one.
TEST(PlaceReferences, ANameThatNamesItsAirport) {
    const struct {
        const char* name;
        // Words must match whole: "Interlaken" and "Apia" only begin like the station words.
        // "Int'l" alone is enough to make an airport, and the form with the code in brackets is a
        // reference's description, not a station's name.
        bool international, airport;
    } cases[] = {
        {.name = "Tampa/Int'l", .international = true, .airport = true},
        {.name = "Dayton/Int'l Ap.", .international = true, .airport = true},
        {.name = "airport Tampa International Airport (KTPA)", .international = true, .airport = true},
        {.name = "Cardiff-Wales Airport", .international = false, .airport = true},
        {.name = "Asuncion/Aeropuerto", .international = false, .airport = true},
        {.name = "Columbus Ap.", .international = false, .airport = true},
        {.name = "Sibu", .international = false, .airport = false},
        {.name = "Interlaken", .international = false, .airport = false},
        {.name = "Apia", .international = false, .airport = false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesInternationalAirport(c.name), c.international) << c.name;
        EXPECT_EQ(namesAirport(c.name), c.airport) << c.name;
    }
}

// A town that the gazetteer names otherwise than its station: its longer name or another
// spelling, among the gazetteer's places only (GeoNames names and positions).
TEST(PlaceReferences, ATownNamedAlike) {
    PlaceReferences references;
    // Only the first row names std::tuple; it fixes the element type to which the braced rows
    // after it are converted.
    for (const auto& [name, latitude, longitude] : {std::tuple{"Isfahan", 32.65246, 51.67462},
                                                    {"Acapulco de Juárez", 16.84942, -99.90891},
                                                    {"Perla de Acapulco", 16.7957, -91.47793},
                                                    {"Sibut", 5.71801, 19.07389},
                                                    {"Sibu Jaya", 2.24026, 111.97135},
                                                    {"Tengyue", 24.99492, 98.51276}}) {
        // The description has the form that readGazetteer gives its places, as the last test
        // shows.
        references.add(name, {std::string("GeoNames place ") + name, {latitude, longitude}});
    }
    // An airport one letter away from "isfahan", whose row below still expects nothing: airports
    // are not offered as another spelling of a town.
    references.add("Esfahan", {"airport Esfahan Shahid Beheshti International Airport (OIFM)", {32.7508, 51.8613}});
    const struct {
        const char* station;
        // "Perla de Acapulco" is not expected for "acapulco", since the station's name must come
        // first, nor "Sibut" for "sibu", which it only continues within the word.
        std::vector<std::string> alike;
    } cases[] = {
        {.station = "esfahan", .alike = {"GeoNames place Isfahan"}},
        {.station = "acapulco", .alike = {"GeoNames place Acapulco de Juárez"}},
        // A name of fewer than six letters is not taken for another spelling; a longer name
        // begins with the station's whole word.
        {.station = "sibu", .alike = {"GeoNames place Sibu Jaya"}},
        {.station = "tengchong", .alike = {}},
        {.station = "isfahan", .alike = {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.station);
        std::vector<std::string> found;
        for (const ReferencePlace& place : references.placesNamedAlike(c.station)) found.push_back(place.what);
        EXPECT_EQ(found, c.alike);
    }
}

TEST(PlaceReferences, TheGazetteerAndTheAirportsAreReadByName) {
    PlaceReferences references;
    std::string error;
    // Coordinates come as strings here. An entry with an empty latitude or one beyond 90 degrees
    // is skipped without failing the read, so three of the five places remain.
    ASSERT_TRUE(references.readGazetteer(
        R"([{"name":"Macapá","lat":"0.03889","lng":"-51.06639","country":"BR","admin1":"03","admin2":"1600303"},
            {"name":"Boké","lat":"4.40489","lng":"-7.37583","country":"CI","admin1":"76","admin2":""},
            {"name":"Boké","lat":"10.93217","lng":"-14.29055","country":"GN","admin1":"B","admin2":"03"},
            {"name":"Nowhere","lat":"","lng":"-1","country":"XX"},
            {"name":"Far North","lat":"91","lng":"0","country":"XX"}])",
        &error))
        << error;
    // Here the coordinates are numbers and a null "iata" is accepted. Each airport is entered
    // under its name and its city, and its description carries the "icao" code.
    ASSERT_TRUE(references.readAirports(
        R"([{"id":146,"name":"Miramichi Airport","city":"Chatham","country":"Canada","iata":"YCH","icao":"CYCH",
             "latitude":47.007801,"longitude":-65.449203,"altitude":108,"timezone":-4,"dst":"A","type":"airport"},
            {"id":7,"name":"Macapá Airport","city":"Macapá","country":"Brazil","iata":null,"icao":"SBMQ",
             "latitude":0.0506,"longitude":-51.0722,"altitude":56,"timezone":-3,"dst":"S","type":"airport"}])",
        &error))
        << error;

    // The places of a key stand in the order they were read, the gazetteer's before the airports'.
    const std::vector<ReferencePlace>& macapa = references.named("macapa");
    ASSERT_EQ(macapa.size(), 2u);  // the airport found by its name and city is one reference
    EXPECT_EQ(macapa[0].what, "GeoNames place Macapá");
    EXPECT_DOUBLE_EQ(macapa[0].position.latitude, 0.03889);
    EXPECT_DOUBLE_EQ(macapa[0].position.longitude, -51.06639);
    EXPECT_EQ(macapa[1].what, "airport Macapá Airport (SBMQ)");
    EXPECT_EQ(references.named("boke").size(), 2u);  // homonyms in two countries
    ASSERT_EQ(references.named("chatham").size(), 1u);
    EXPECT_EQ(references.named("chatham")[0].what, "airport Miramichi Airport (CYCH)");
    EXPECT_EQ(references.named("miramichi").size(), 1u);
    EXPECT_TRUE(references.named("nowhere").empty());  // no position
    EXPECT_TRUE(references.named("far north").empty());
    // The size counts entries per key: two for "macapa", two for "boke", and one each for
    // "chatham" and "miramichi", which are the same airport under its city and its name.
    EXPECT_EQ(references.size(), 6u);
    // The airports with their elevations, in metres from the list's feet.
    const std::vector<Airport> near = references.airportsWithin({47.0, -65.45}, 2.0);
    // The airport lies 0.0078 degrees of latitude north of the point, about 0.9 km, within the 2
    // km asked for.
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].what, "airport Miramichi Airport (CYCH)");
    EXPECT_NEAR(near[0].elevation, 108 * 0.3048, 1e-9);
    EXPECT_TRUE(references.airportsWithin({47.0, -65.2}, 2.0).empty());  // 19 km east

    // An object in place of the array, an array left open, an element that is no object, and text
    // after the array: a fault of structure fails the whole read, unlike a place without a usable
    // position.
    for (const char* text : {"{}", "[{\"name\":\"A\"}", "[1]", "[{\"name\":\"A\"}] x"}) {
        PlaceReferences broken;
        EXPECT_FALSE(broken.readGazetteer(text, &error)) << text;
        EXPECT_EQ(error, "not a JSON array of places");
    }
    // The error still holds the parser's message from the loop, so the comparison below also shows
    // that a failed opening replaces it.
    EXPECT_FALSE(references.readAirportsFile("/nonexistent/airports.json", &error));
    EXPECT_EQ(error, "cannot open /nonexistent/airports.json");
}

}  // namespace
