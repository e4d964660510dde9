// TVDwinApp: the application object. Start-up checks the configuration, makes the main frame,
// opens the met-data base, the species store and the scenario set (asking the user to find them
// when they cannot be used), and shutdown deletes the program-wide objects in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "shell/producttexts.h"
#include "shell/windowopeners.h"

class FolderLock;
class VDMDIClient;

namespace fw {
class Printer;
class SplashWindow;
}

// The system message box, as the entry's catch-all and the numeric validator use it.
int ShowMessageBox(fw::Window* owner, const std::string& text, const std::string& caption,
                   unsigned style);

class TVDwinApp : public fw::Application {
public:
    explicit TVDwinApp(const char* name);
    ~TVDwinApp() override;

    void InitInstance() override;
    void InitMainWindow() override;
    bool CanClose() override;

    // Returns only with a usable met-data base, or, from the menu (startUp false), when the user
    // cancels or gives up: the base in use before then stays open.
    void FindMetDataFile(bool startUp);
    void LoadSpeciesFile();
    void LoadScenarioFile();

    VDMDIClient* GetClient() const { return Client; }
    fw::Printer* GetPrinter() const { return Printer; }
    bool IsMetDbReset() const { return MetDbReset; }

    // Sends UM_COMMITEDITS to the active MDI child: true when there is none or it agreed.
    bool CanOpenNewWindow();
    // Opens an editor on the species, or brings its open editor to the front; at most three
    // editors at a time. An id that names no species does nothing.
    void EditSpecies(int speciesId);

    // Menu commands of this application.
    void CmSpeciesList();
    void CmEditSpecies();
    void CmNewSpecies();
    void CmDeleteSpecies();
    void CmImportSpecies();
    void CmExportSpecies();
    // The two sibling programs, named in the configuration file (section "Programs", keys
    // "AtlasDesk" and "WxVault"; by default "atlasdesk" and "wxvault").
    void CmAtlasDesk();
    void CmWxVault();
    // Starts the program with its arguments, never through a shell; a failure is told under the
    // display name.
    void RunSiblingProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& displayName);
    void CmMetDataFile();
    void CmHelpIndex();
    void CmHelpOnHelp();
    void CmAbout();
    void CmPrintSetup();
    // The analysis commands: the active child may refuse (UM_COMMITEDITS), then the kind's
    // opener from the table that the program's entry fills makes the window.
    void CmOpenAnalysis(AnalysisWindow kind);

private:
    // Ends the process with the code. The program-wide objects are left as they are, so the
    // configuration is not written back.
    [[noreturn]] void EndProcess(int code);
    // A Yes/No question with the exclamation icon, owned by the main window.
    bool AskYesNo(const std::string& question);
    int Box(const std::string& text, unsigned style);
    // The open-file dialog of the finders (file and path must exist); false when cancelled.
    bool AskForFile(const char* title, const char* filter, const char* extension,
                    const std::string& initialDirectory, std::string* chosen);
    // The species and scenario finders' loop: question, file dialog, load, until load succeeds;
    // No or Cancel ends the process. Answers the chosen file. load may set a note (the file is
    // of another kind) that is put before the next question.
    std::string SearchUntilLoaded(const std::string& firstQuestion,
                                  const std::string& againQuestion, const char* title,
                                  const char* filter, const std::string& initialDirectory,
                                  const std::function<bool(const std::string&, std::string&)>& load);
    void OpenMetDataBase();
    // The species choice dialog on every species name; false when cancelled.
    bool ChooseSpecies(const char* resource, int helpContext, const char* caption, std::string* name);
    // One box with the program's own files that it reads but cannot write (vdwin.ini, the species
    // and scenario files), and the values of the three files that reading did not take as stored
    // or that lie outside the range their dialogs accept; none when there are none.
    void ShowReadNotes();
    void ShowSplash();
    void CloseSplash();

    VDMDIClient* Client = nullptr;
    fw::Printer* Printer = nullptr;
    bool MetDbReset = false;
    bool ending = false;
    // The met-data file the user chose in the finder, recorded as the default base at a normal
    // end; empty when none was chosen.
    std::string chosenMetDataFile;
    std::unique_ptr<fw::SplashWindow> splash;
    // The working folder's lock, held until the program ends.
    std::unique_ptr<FolderLock> folderLock;
};

// The notes on stored values of the configuration file that the analyses read (the formats of
// the weather data files), which start-up names in its one box beside the options' own: the
// program's entry installs their source; without one there are none.
using ConfigurationNoteSource = std::function<std::vector<std::string>(const std::string& iniFile)>;
void SetConfigurationNoteSource(ConfigurationNoteSource source);

// The program a configured sibling-program name stands for: a name with a folder as it is, a bare
// name beside this program when it is there, else the bare name for the search path.
std::string SiblingProgramPath(const std::string& configured);

// The application object of the running program, or null.
TVDwinApp* GetVDwinApp();
