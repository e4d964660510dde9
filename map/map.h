// A map: its bounds, projection, legends, outline layers and point layers, read from a map index
// file (.map: a description file and point files) or a map description file (.rdf) alone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/lqrsstring.h"
#include "map/layer.h"
#include "map/legend.h"
#include "map/pointfile.h"
#include "map/projection.h"

class LQRSini;

// Load errors (Map::ErrorText).
extern const char* const kMapErrorNoRdfName;   // "Could not read .RDF file name"
extern const char* const kMapErrorNoRdf;       // "Could not read .RDF file"
extern const char* const kMapErrorBounds;      // "Invalid map boundaries in .RDF file"
extern const char* const kMapErrorLayerFormat; // "Could not read %s."

class Map {
public:
    // Reads everything at once and never writes. homeDir is the folder that relative names in
    // the map files are taken in; absolute names and names with ".." may name files anywhere. An
    // empty homeDir means the folder of mapFile.
    Map(const std::string& mapFile, const std::string& homeDir);
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    // An index file is one whose name ends in ".map", in any letter case.
    static bool IsIndexFileName(const std::string& name);
    // The files that a map file names, found as loading would find them with that home
    // directory: for an index file its point files, its description file and the outline files
    // that one names; for a description file its outline files. Reading changes nothing.
    static std::vector<std::string> NamedFiles(const std::string& mapFile, const std::string& homeDir);

    // The steps of loading.
    void Load(const std::string& mapFile);
    LQRSstring ReadMapFile(const std::string& name);
    bool ReadRdfFile(const std::string& name);
    void ReadLegends(LQRSini& ini);
    int ReadLineLayers();
    int ReadDataLayers();

    // The map file itself or a name read from a map file: a rooted name stays, any other is
    // taken in the home directory; found case-insensitively when it exists.
    LQRSstring MakeFullPath(const std::string& name) const;

    bool BoundsValid() const;

    // Made from a point file's header, each only when its position was given; a new legend
    // replaces the previous one of its kind.
    void MakeSpeciesLegend(const std::string& title, const std::string& name1, const std::string& name2);
    void MakeSymbolLegend(const std::vector<PointClass>& classes);

    // The larger of 1 and size times the symbol factor.
    void SetSymbolSize(double size);
    double SymbolSize() const { return symbolSize; }
    double SymbolFactor() const { return symbolFactor; }

    // The legend, or none; its position in degrees goes to the arguments when there is one.
    CKSpeciesLegend* GetSpeciesLegend(double& latitude, double& longitude) const;
    CKSymbolLegend* GetSymbolLegend(double& latitude, double& longitude) const;
    CKScaleLegend* GetScaleLegend(double& latitude, double& longitude) const;

    // The projection the description names, or none for the direct view; stays the map's.
    Projection* GetProjection() const { return projection.get(); }

    // The file position of the data point under the device point, or -1; the number (from 1)
    // of the layer it belongs to goes to layerNumber. The first layer that has a point wins.
    int FindPoint(const fw::Point& point, int& layerNumber) const;

    bool IsOk() const { return ok; }
    const LQRSstring& ErrorText() const { return errorText; }
    // Remarks of loading, each a sentence for the user: why a file could not be read or used
    // (a layer's file with its reason, a description or index file that names nothing, bounds
    // that fail), a projection that fell back to the direct view, a point file that ended early.
    const std::vector<LQRSstring>& Notes() const { return notes; }
    void AddNote(const std::string& note) { notes.emplace_back(note); }
    // The error text and the notes below it, as a message box shows them.
    std::string LoadReport() const;

    int DataLayerCount() const { return static_cast<int>(dataLayers.size()); }
    Layer* DataLayer(int i) const;
    int LineLayerCount() const { return static_cast<int>(lineLayers.size()); }
    Layer* LineLayer(int i) const;
    double LongMin() const { return longMin; }
    double LatMin() const { return latMin; }
    double LongMax() const { return longMax; }
    double LatMax() const { return latMax; }
    const LQRSstring& HomeDir() const { return homeDir; }

private:
    void Fail(const char* text);
    void ReadProjection(LQRSini& ini);

    std::unique_ptr<CKSpeciesLegend> speciesLegend;
    double speciesLegendLatitude = -999.0;
    double speciesLegendLongitude = -999.0;
    std::unique_ptr<CKSymbolLegend> symbolLegend;
    double symbolLegendLatitude = -999.0;
    double symbolLegendLongitude = -999.0;
    std::unique_ptr<CKScaleLegend> scaleLegend;
    double scaleLegendLatitude = -999.0;
    double scaleLegendLongitude = -999.0;
    double symbolFactor = 1.0;
    double longMin = 0.0;
    double latMin = 0.0;
    double longMax = 0.0;
    double latMax = 0.0;
    double symbolSize = 1.0;
    LQRSstring homeDir;
    std::vector<std::unique_ptr<Layer>> lineLayers;
    std::vector<std::unique_ptr<Layer>> dataLayers;
    bool ok = true;
    LQRSstring errorText;
    std::vector<LQRSstring> notes;
    std::unique_ptr<Projection> projection;
};
