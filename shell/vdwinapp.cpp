// The application object: start-up, the file finders, closing and shutdown.
#include "shell/vdwinapp.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/speciesexport.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/folderlock.h"
#include "foundation/globaloptions.h"
#include "foundation/knownownfiles.h"
#include "foundation/lqrsini.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "metdata/metdatabase.h"
#include "platform/mdi.h"
#include "platform/printing.h"
#include "platform/resourceregistry.h"
#include "platform/services.h"
#include "platform/splashwindow.h"
#include "shell/aboutdialogs.h"
#include "shell/dialogbases.h"
#include "shell/editspecies.h"
#include "shell/filedescriptorlist.h"
#include "shell/globaloptionsdialog.h"
#include "shell/newspeciesdialog.h"
#include "shell/ownfiles.h"
#include "shell/progressdialogs.h"
#include "shell/scenariodialog.h"
#include "shell/shellmessages.h"
#include "shell/speciesimportcommand.h"
#include "shell/specieslist.h"
#include "shell/tableoptions.h"
#include "shell/vdmdiclient.h"
#include "shell/winspeciesstore.h"

namespace {

using namespace fw;
using vdwin::WithReason;

constexpr unsigned kQuestion = MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL;
constexpr const char* kAlreadyRunning = "\n\nVeldrix is already running.";

TVDwinApp* theApp = nullptr;

ConfigurationNoteSource& NoteSource() {
  static ConfigurationNoteSource source;
  return source;
}

// A base is usable when it is not empty and then valid.
bool Usable(MetDatabase* base)
{
    return base && !base->isEmpty() && base->isValid();
}

// Why the library could not use a base.
std::string BaseProblem(const MetDatabase* base)
{
    if (!base || base->getError().empty())
        return "the base holds no locations";
    return base->getError();
}

// Removes what saves killed midway left beside the program's own files: the configuration, the
// species and scenario files, the comment files and the temporary map files, and the comment
// editor's working copies that a killed program left. A save of a name removes its own leftovers
// too; these folders are cleared at once.
void RemoveLeftoversOfKilledSaves(const TGlobalOptions& options) {
  std::vector<std::filesystem::path> done;
  const std::string folders[] = {FolderOf(ToNativePath(options.IniFile)), FolderOf(ToNativePath(options.Specfile)),
                                 FolderOf(ToNativePath(options.ScenFile)), ToNativePath(options.SpeciesDirectory),
                                 ToNativePath(options.MapDirectory)};
  for (const std::string& named : folders) {
    const std::string folder = FindStoredFile(named.empty() ? std::string(".") : named);
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    if (folder.empty() || error || std::find(done.begin(), done.end(), real) != done.end()) continue;
    done.push_back(real);
    RemoveLeftoverTemporaries(folder);
  }
  RemoveLeftoverCommentWorkFiles(options.BaseDirectory);
  RemoveLeftoversOfKilledPrints();
}

// Why a second copy of the user's may not start: which copy runs (its process) and where, as far
// as that is known; here is this copy's working folder.
std::string RunningCopyReason(const fw::RunningInstance& running, const std::string& here) {
  const std::string copy =
      "another copy of the program" + (running.process > 0 ? " (process " + std::to_string(running.process) + ")" : "");
  if (!running.folder.empty() && running.folder == here) return copy + " is using the working folder " + here;
  return copy + " runs for this user" + (running.folder.empty() ? "" : " in the folder " + running.folder) +
         ", and one copy at a time runs for a user";
}

// Why a species store or scenario set was not loaded, when its file exists but may not be used
// (read, and for the species written too); empty otherwise (missing, or read but without
// species or scenarios).
template <typename Loaded>
std::string FileProblem(const Loaded& loaded) {
  const FileOpenStatus status = loaded.GetFileStatus();
  if (status == FileOpenStatus::NotRegularFile || status == FileOpenStatus::NoAccess ||
      status == FileOpenStatus::TooLarge)
    return loaded.GetFileProblem();
  return std::string();
}

// A file as the start-up box names it: from the working folder when it lies inside it.
std::string ShownFile(const std::string& file) {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? file : RelativeToFolder(ToNativePath(file), here.string());
}

// The program's own files that it reads but whose changes it cannot save (a link leading outside
// the working folder, a read-only file or folder), one paragraph each with the reason a save
// would give; the saves themselves fail later with the same reason. A configuration file that
// could not be read is told on its own, and a scenario file without write permission has the
// box of its own that says so.
std::vector<std::string> UnwritableFileNotes() {
  std::vector<std::string> notes;
  const TGlobalOptions* options = GetOptions();
  // One that is not there (the user went on without it) is not said to be read.
  if (options->ReadProblem().empty())
    if (const std::string problem = options->WriteProblem(); !problem.empty())
      notes.push_back(WithReason(StoredFileExists(options->IniFile)
                                     ? "The initialization file (VDWIN.INI) can be read but not written: the "
                                       "settings changed in this session cannot be saved in it."
                                     : "The initialization file (VDWIN.INI) cannot be made in the working folder: "
                                       "the settings changed in this session cannot be saved.",
                                 problem));
  // A link to another working folder's file is no way to share it; naming the file is.
  auto sharing = [](const std::string& file, const char* kind, const char* key) {
    const std::string found = FindStoredFile(file);
    std::error_code error;
    if (!std::filesystem::is_symlink(found.empty() ? ToNativePath(file) : found, error)) return std::string();
    return std::string(" To share one ") + kind +
           " file between working folders, name the file itself in each "
           "folder's VDWIN.INI (" +
           key + ", by its full path) instead of a link to it.";
  };
  const SpeciesStore* store = GetSpeciesStore();
  if (store && store->Loaded())
    if (const std::string problem = store->WriteProblem(); !problem.empty())
      notes.push_back(WithReason("The species file \"" + ShownFile(store->GetFileName()) +
                                     "\" can be read but not written: changes to its species cannot be saved." +
                                     sharing(store->GetFileName(), "species", "Specfile"),
                                 problem));
  const VDScenarioSet* set = GetScenarioSet();
  if (set && set->Loaded() && set->Writable())
    if (const std::string problem = set->WriteProblem(); !problem.empty())
      notes.push_back(WithReason("The scenario file \"" + ShownFile(set->GetFileName()) +
                                     "\" can be read but not written: changes to its scenarios cannot be "
                                     "saved." +
                                     sharing(set->GetFileName(), "scenario", "ScenFile"),
                                 problem));
  return notes;
}

// The full name of a chosen file.
std::string AbsolutePath(const std::string& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(ToNativePath(file), error);
    return error ? file : absolute.lexically_normal().string();
}

}  // namespace

int ShowMessageBox(fw::Window* owner, const std::string& text, const std::string& caption,
                   unsigned style)
{
    return fw::MessageBox(owner, text, caption, style);
}

TVDwinApp* GetVDwinApp()
{
    return theApp;
}

void SetConfigurationNoteSource(ConfigurationNoteSource source) { NoteSource() = std::move(source); }

TVDwinApp::TVDwinApp(const char* name) : fw::Application(name)
{
    theApp = this;
    DlgGlyph::SetDefaultHelpFile(vdwin::kHelpFile);
    MDIDlgGlyph::SetDefaultHelpFile(vdwin::kHelpFile);
    // Species.
    OnCommand(816, [this] { CmSpeciesList(); });
    OnCommand(811, [this] { CmEditSpecies(); });
    OnCommand(812, [this] { CmNewSpecies(); });
    OnCommand(813, [this] { CmDeleteSpecies(); });
    OnCommand(814, [this] { CmImportSpecies(); });
    OnCommand(815, [this] { CmExportSpecies(); });
    // Sibling programs.
    OnCommand(808, [this] { CmAtlasDesk(); });
    OnCommand(804, [this] { CmWxVault(); });
    // Preferences.
    OnCommand(826, [this] { RunGreenhouseCommand(GetMainWindow()); });
    OnCommand(827, [this] { RunIrrigationCommand(GetMainWindow()); });
    OnCommand(821, [this] { RunCLYearlyTableOptionsCommand(GetMainWindow()); });
    OnCommand(822, [this] { RunCLWeeklyTableOptionsCommand(GetMainWindow()); });
    OnCommand(823, [this] { RunCYTableOptionsCommand(GetMainWindow()); });
    OnCommand(825, [this] { RunMCTableOptionsCommand(GetMainWindow()); });
    OnCommand(828, [this] { RunLocMetDataTableOptionsCommand(GetMainWindow()); });
    OnCommand(829, [this] { RunMatchIndexWeightsCommand(GetMainWindow()); });
    OnCommand(824, [this] { RunOptionsCommand(GetMainWindow()); });
    OnCommand(881, [this] { CmMetDataFile(); });
    const std::pair<int, AnalysisWindow> analyses[] = {{801, AnalysisWindow::CompareLocations},
                                                       {802, AnalysisWindow::CompareYears},
                                                       {803, AnalysisWindow::MatchClimates}};
    for (auto [command, kind] : analyses) {
        OnCommand(command, [this, kind = kind] { CmOpenAnalysis(kind); });
        // Shown disabled until the program's entry has put in the kind's opener.
        OnCommandEnable(command, [kind = kind](fw::CommandEnabler& enabler) { enabler.Enable(HasWindowOpener(kind)); });
    }
    OnCommand(901, [this] { CmHelpIndex(); });
    OnCommand(905, [this] { CmHelpOnHelp(); });
    OnCommand(906, [this] { CmAbout(); });
}

TVDwinApp::~TVDwinApp()
{
    CloseSplash();
    // The frame and its children go first, as when the user closes the main window.
    SetMainWindow(nullptr);
    Client = nullptr;
    if (!ending) {
        // A met-data file the user chose becomes the library's default base, beside the
        // directories that the options write with it.
        if (!chosenMetDataFile.empty())
            setDefaultMetDataFile(chosenMetDataFile);
        // Species store, scenario set, then the options (which write vdwin.ini back).
        delete SetSpeciesStore(nullptr);
        delete SetScenarioSet(nullptr);
        // The options are written here rather than silently by their destructor, so that the
        // user learns before the program ends that the settings of this run were not kept.
        TGlobalOptions* options = GetOptions();
        if (options && !options->IniFile.empty()) {
            std::string error;
            if (!options->Write(&error))
                ShowMessageBox(nullptr,
                               WithReason("The settings could not be saved in the configuration file "
                                          "(VDWIN.INI); the changes made in this session are lost.",
                                          error),
                               vdwin::kProductName, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
            options->SetWriteOnDestroy(false);
        }
        delete SetOptions(nullptr);
    }
    // The printer writes nothing: it goes also when the process is ending.
    delete Printer;
    Printer = nullptr;
    if (theApp == this) {
      theApp = nullptr;
      SetOwnFileTeller({});
      ForgetOwnFiles();
    }
}

void TVDwinApp::EndProcess(int code)
{
    ending = true;
    CloseSplash();
    fw::ExitProcess(code);
}

int TVDwinApp::Box(const std::string& text, unsigned style)
{
    return MessageBox(GetMainWindow(), text, vdwin::kProductName, style);
}

bool TVDwinApp::AskYesNo(const std::string& question)
{
    return Box(question, kQuestion) == IDYES;
}

void TVDwinApp::CmOpenAnalysis(AnalysisWindow kind)
{
    if (!Client) return;
    if (fw::MdiChild* active = Client->GetActiveMdiChild(); active && active->SendMessage(UM_COMMITEDITS) != 0)
        return;
    OpenAnalysisWindow(kind, *Client);
}

void TVDwinApp::ShowSplash()
{
    splash = std::make_unique<fw::SplashWindow>("BMP_LEGAL", fw::Size{450, 270});
}

void TVDwinApp::CloseSplash()
{
    splash.reset();
}

void TVDwinApp::InitInstance()
{
  // 1. One instance at a time for the user, and one copy at a time in the working folder,
  // whoever runs it and wherever: two copies would each rewrite its files from their memory.
  std::error_code error;
  const std::string here = std::filesystem::current_path(error).string();
  if (GetServices().instance->AnotherInstanceRunning()) {
    Box(WithReason(kAlreadyRunning, RunningCopyReason(GetServices().instance->Running(), here)),
        MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    EndProcess(1);
  }
  folderLock = std::make_unique<FolderLock>(".");
  if (folderLock->GetState() == FolderLock::State::HeldByAnother) {
    const std::string& problem = folderLock->Problem();
    const std::string& holder = folderLock->Holder();
    Box(WithReason(kAlreadyRunning, !problem.empty() ? problem
                                                     : "another copy of the program" +
                                                           (holder.empty() ? std::string() : " (" + holder + ")") +
                                                           " is using the working folder " + here),
        MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    EndProcess(1);
  }
    // 2. Splash window.
    ShowSplash();
    // 3. The configuration file in the working directory.
    if (CheckRegularFile("vdwin.ini") != FileOpenStatus::Opened) {
        CloseSplash();
        if (ShowMessageBox(nullptr, vdwin::kIniMissingQuestion, vdwin::kProductName, kQuestion) !=
            IDYES)
            EndProcess(0);
    }
    // 4. The options record (defaults where the file is missing), and the met-data library's
    // settings in the same file: its default base is the file the user chose last.
    delete SetOptions(new TGlobalOptions("vdwin.ini"));
    setMetDataSettingsFile("vdwin.ini");
    // 5. The main window.
    fw::Application::InitInstance();
    // 6.
    CloseSplash();
    // A configuration file that is there but was refused is told now, not only at the end.
    if (const std::string& problem = GetOptions()->ReadProblem(); !problem.empty())
      Box(WithReason("The initialization file (VDWIN.INI) cannot be read, so the program starts with the "
                     "default settings; the changes made in this session will not be saved in it.",
                     problem),
          MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    // 7. The met-data base; any failure inside the library ends the program.
    try {
        OpenMetDataBase();
    } catch (const fw::ExitRequested&) {
        throw;
    } catch (...) {
        ShowMessageBox(nullptr, vdwin::kMetDataLoadError, vdwin::kProductName, MB_OK | MB_ICONSTOP);
        EndProcess(1);
    }
    // 8. The printer.
    Printer = new fw::Printer();
    // 9. Species store and scenario set.
    LoadSpeciesFile();
    LoadScenarioFile();
    RemoveLeftoversOfKilledSaves(*GetOptions());
    RememberProgramFiles();
    SetOwnFileTeller(ProgramFileKind);
    ShowReadNotes();
    // 10. The introduction.
    if (!GetOptions()->IntroOff) {
        TIntroDlg intro(vdwin::kIntroText, GetMainWindow());
        intro.Execute();
    }
}

void TVDwinApp::InitMainWindow()
{
    Client = new VDMDIClient();
    auto* frame = new MdiFrame(vdwin::kProductName, Client);
    frame->SetMenuDescr(MenuDescr("VDWIN_MENU", 2, 1, 0, 0, 2, 1));
    frame->SetIcon("ICON_VELDRIX");
    SetShowMaximized(GetOptions() && GetOptions()->StartZoomed);
    SetMainWindow(frame);
}

bool TVDwinApp::CanClose()
{
    Window* main = GetMainWindow();
    if (main && main->IsWindow() && GetOptions() && !main->IsIconic())
        GetOptions()->StartZoomed = main->IsZoomed();
    return fw::Application::CanClose();
}

void TVDwinApp::OpenMetDataBase()
{
    MetDatabase* base = nullptr;
    {
        Cursor wait;
        base = getMetDatabase();
    }
    if (Usable(base)) {
        MetDbReset = false;
        return;
    }
    MetDbReset = true;
    const std::string fallback =
        JoinPath(GetOptions()->CommonDirectory, FileNameOf(vdwin::kDefaultMetDataFile));
    if (Usable(setMetDatabase(fallback.c_str())))
        return;
    FindMetDataFile(true);
}

void TVDwinApp::FindMetDataFile(bool startUp)
{
    TGlobalOptions* options = GetOptions();
    std::string question;
    if (startUp)
        question = WithReason("Met. Data File at " + options->CommonDirectory + " is empty or invalid.\n" +
                                  "Do you want to try and find the file yourself?",
                              BaseProblem(getMetDatabase()));
    // A chosen file is opened and checked on its own; only a usable one replaces the base in
    // use, so giving up from the menu keeps that base as it was.
    std::string chosen;
    std::shared_ptr<MetDatabase> candidate;
    while (true) {
        if (!question.empty() && !AskYesNo(question)) {
            if (startUp)
                EndProcess(1);
            return;
        }
        if (!AskForFile("Open Met Data File", "Met Data File (*.bmt)|*.bmt|", "bmt",
                        options->CommonDirectory, &chosen)) {
            if (startUp)
                EndProcess(1);
            return;
        }
        candidate = MetDatabase::open(chosen);
        if (Usable(candidate.get()))
            break;
        question = WithReason("Invalid or empty Met. Data file.  Do you want to try again?",
                              BaseProblem(candidate.get()));
    }
    setMetDatabase(candidate);
    RememberOwnFile(OwnFile::MetDataBase, chosen);

    // The common directory moves to the chosen file's folder, and the folders under it with it.
    // A folder the new place does not have stays where it is when it exists there, so that the
    // pickers do not turn up empty; the user is told once which folders are in use.
    const std::string oldCommon = options->CommonDirectory;
    options->CommonDirectory = FolderOf(chosen);
    struct Folder {
        LQRSstring* setting;
        const char* holds;
    };
    const Folder folders[] = {{&options->SelDirectory, "location selections"},
                              {&options->MapDirectory, "maps"},
                              {&options->DatDirectory, "weather data files"}};
    std::string kept;
    for (const Folder& folder : folders) {
        if (oldCommon.empty() || folder.setting->Find(oldCommon) != 0)
            continue;
        std::string moved = *folder.setting;
        moved.replace(0, oldCommon.size(), options->CommonDirectory);
        if (!StoredFileExists(moved) && StoredFileExists(*folder.setting)) {
            kept += std::string("\n    ") + folder.holds + ": " + *folder.setting;
            continue;
        }
        *folder.setting = moved;
    }
    MetDbReset = true;
    chosenMetDataFile = chosen;
    if (!kept.empty())
        Box("The folder of the chosen met-data file, " + options->CommonDirectory +
                ", has no folder of its own for some of the program's files. The program goes on "
                "using these folders:\n" + kept,
            MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}

bool TVDwinApp::AskForFile(const char* title, const char* filter, const char* extension,
                           const std::string& initialDirectory, std::string* chosen)
{
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.defaultExtension = extension;
    request.initialDirectory = initialDirectory;
    request.fileMustExist = true;
    request.pathMustExist = true;
    if (!GetServices().fileDialog->Open(GetMainWindow(), request))
        return false;
    *chosen = AbsolutePath(request.fileName);
    return true;
}

std::string TVDwinApp::SearchUntilLoaded(const std::string& firstQuestion,
                                         const std::string& againQuestion, const char* title,
                                         const char* filter, const std::string& initialDirectory,
                                         const std::function<bool(const std::string&, std::string&)>& load)
{
    std::string question = firstQuestion;
    std::string chosen;
    for (;;) {
        if (!AskYesNo(question) || !AskForFile(title, filter, "par", initialDirectory, &chosen))
            EndProcess(1);
        std::string note;
        if (load(chosen, note))
            return chosen;
        question = note + againQuestion;
    }
}

namespace {

// The line put before a finder's question when the file is of another kind.
std::string OtherKindNote(const std::string& file, const char* kind)
{
    return "\"" + file + "\" is not a " + kind + " file.\n";
}

}  // namespace

void TVDwinApp::LoadSpeciesFile()
{
    TGlobalOptions* options = GetOptions();
    delete SetSpeciesStore(new WinSpeciesStore(options->Specfile));
    if (GetSpeciesStore()->Loaded())
        return;
    // A file that is there but may not be read and written is not called missing.
    const std::string problem = FileProblem(*GetSpeciesStore());
    std::string firstQuestion = "Species file not found at location specified in configuration file.\n"
                                "Do you want to try and find the file yourself?";
    if (GetSpeciesStore()->NotSpeciesFile())
        firstQuestion = OtherKindNote(options->Specfile, "species") +
                        "Do you want to try and find the file yourself?";
    else if (!problem.empty())
        firstQuestion = WithReason("Species file at location specified in configuration file cannot be "
                                   "read or written.\nDo you want to try and find the file yourself?",
                                   problem);
    delete SetSpeciesStore(nullptr);
    options->Specfile = SearchUntilLoaded(
        firstQuestion, "Invalid Species file.  Do you want to try again?", "Open Species File",
        "Species Parameter File (*.par)|*.par|", options->Specfile,
        [](const std::string& file, std::string& note) {
            delete SetSpeciesStore(new WinSpeciesStore(file));
            const std::string problem = FileProblem(*GetSpeciesStore());
            if (GetSpeciesStore()->NotSpeciesFile())
                note = OtherKindNote(file, "species");
            else if (!problem.empty())
                note = "The file cannot be read or written: " + problem + ".\n";
            return GetSpeciesStore()->Loaded();
        });
}

void TVDwinApp::LoadScenarioFile()
{
    TGlobalOptions* options = GetOptions();
    delete SetScenarioSet(new VDScenarioSet(options->ScenFile));
    if (GetScenarioSet()->Loaded()) {
        if (!GetScenarioSet()->Writable())
            Box("The \"Greenhouse\" scenario file is write protected. Changes that you make to "
                "these scenarios will not be saved.",
                MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
        return;
    }
    // A file that is there but may not be read is not called missing.
    const std::string problem = FileProblem(*GetScenarioSet());
    std::string firstQuestion =
        "Greenhouse Scenario file not found at location specified in configuration file.\n"
        "Do you want to try and find the file yourself?";
    if (GetScenarioSet()->NotScenarioFile())
        firstQuestion = OtherKindNote(options->ScenFile, "scenario") +
                        "Do you want to try and find the file yourself?";
    else if (!problem.empty())
      firstQuestion = WithReason(
          "Greenhouse Scenario file at location specified in configuration file cannot be "
          "read.\nDo you want to try and find the file yourself?",
          problem);
    delete SetScenarioSet(nullptr);
    options->ScenFile = SearchUntilLoaded(
        firstQuestion, "Invalid Scenario file.  Do you want to try again?", "Open Scenario File",
        "Scenario File (*.par)|*.par|", options->ScenFile,
        [](const std::string& file, std::string& note) {
            delete SetScenarioSet(new VDScenarioSet(file));
            const std::string problem = FileProblem(*GetScenarioSet());
            if (GetScenarioSet()->NotScenarioFile())
                note = OtherKindNote(file, "scenario");
            else if (!problem.empty()) note = "The file cannot be read: " + problem + ".\n";
            return GetScenarioSet()->Loaded();
        });
}

bool TVDwinApp::CanOpenNewWindow()
{
    fw::MdiChild* active = Client ? Client->GetActiveMdiChild() : nullptr;
    return !active || active->SendMessage(UM_COMMITEDITS) == 0;
}

void TVDwinApp::EditSpecies(int speciesId)
{
    SpeciesStore* store = GetSpeciesStore();
    if (!store || !Client || speciesId <= 0 || store->GetName(speciesId).empty())
        return;
    {
        Cursor wait;
        if (TMDIEditSpecies::OpenCount < 3) {
            if (Species* species = store->BeginEdit(speciesId)) {
                auto* editor = new TMDIEditSpecies(speciesId, species, *Client, "Edit Species");
                editor->Create();
                Client->Invalidate();
                return;
            }
        }
    }
    const std::string name = store->GetName(speciesId);
    for (fw::MdiChild* child : Client->MdiChildren()) {
        auto* editor = dynamic_cast<TMDIEditSpecies*>(child);
        if (child->GetClassName() == "TMDIEditSpecies" && editor && editor->GetSpeciesName() == name) {
            child->PostMessage(WM_SYSCOMMAND, SC_RESTORE);
            Client->PostMessage(WM_MDIACTIVATE, reinterpret_cast<WParam>(child));
            Client->Invalidate();
            return;
        }
    }
    Box("Error:  The maximum of 3 Parameter Edit Sessions has been reached.", MB_OK | MB_ICONSTOP);
    Client->Invalidate();
}

void TVDwinApp::CmSpeciesList()
{
    if (!Client || !CanOpenNewWindow())
        return;
    for (fw::MdiChild* child : Client->MdiChildren()) {
        if (child->GetClassName() == "TSpeciesList") {
            child->PostMessage(WM_SYSCOMMAND, SC_RESTORE);
            Client->PostMessage(WM_MDIACTIVATE, reinterpret_cast<WParam>(child));
            Client->Invalidate();
            return;
        }
    }
    auto* list = new TSpeciesList(*Client, "Species List");
    list->Create();
    Client->Invalidate();
}

bool TVDwinApp::ChooseSpecies(const char* resource, int helpContext, const char* caption, std::string* name) {
  fw::ListBoxData names;
  FillSpeciesNames(names, false);
  TNameSelDlg choice(GetMainWindow(), resource, helpContext);
  if (caption) choice.SetCaption(caption);
  choice.SetTransferBuffer(&names, sizeof names);
  if (choice.Execute() != IDOK) return false;
  *name = names.GetSelString(50);
  return true;
}

void TVDwinApp::CmEditSpecies() {
  SpeciesStore* store = GetSpeciesStore();
  std::string name;
  if (!store || !CanOpenNewWindow() || !ChooseSpecies("DLG_EDSELECT", 44, nullptr, &name)) return;
  EditSpecies(store->GetId(name));
}

void TVDwinApp::CmNewSpecies()
{
    if (!GetSpeciesStore() || !CanOpenNewWindow())
        return;
    NewSpecTStruct transfer;
    FillSpeciesNames(transfer.species, false);
    TNewSpecDlg dialog(GetMainWindow(), "DLG_NEWSPECIES");
    dialog.SetTransferBuffer(&transfer, sizeof transfer);
    if (dialog.Execute() != IDOK)
        return;
    if (const int id = MakeNewSpecies(GetMainWindow(), transfer, dialog.OverwriteId()); id > 0)
        EditSpecies(id);
}

void TVDwinApp::ShowReadNotes()
{
  const std::vector<std::string> unwritable = UnwritableFileNotes();
  std::vector<std::string> notes = GetOptions()->ReadNotes();
  if (NoteSource() && GetOptions()->ReadProblem().empty()) {
    const std::vector<std::string> more = NoteSource()(GetOptions()->IniFile);
    notes.insert(notes.end(), more.begin(), more.end());
  }
  if (GetSpeciesStore())
    notes.insert(notes.end(), GetSpeciesStore()->ValueNotes().begin(), GetSpeciesStore()->ValueNotes().end());
  if (GetScenarioSet())
    notes.insert(notes.end(), GetScenarioSet()->ValueNotes().begin(), GetScenarioSet()->ValueNotes().end());
  if (notes.empty() && unwritable.empty()) return;
  // The files first, then every value, each named once: the box scrolls where they are more than
  // the screen shows.
  std::string text;
  for (const std::string& note : unwritable) text += (text.empty() ? "" : "\n\n") + note;
  if (!notes.empty()) {
    if (!text.empty()) text += "\n\n";
    text += "Please check these values of the configuration, species or scenario file:\n";
    for (const std::string& note : notes) text += "\n" + note;
  }
  Box(text, MB_OK | (unwritable.empty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION) | MB_TASKMODAL);
}

void TVDwinApp::CmMetDataFile()
{
    const MetDatabase* before = getMetDatabase();
    FindMetDataFile(false);
    if (getMetDatabase() != before)
        fw::BroadcastToMdiChildren(UM_METBASECHANGED);
}

void TVDwinApp::CmHelpIndex()
{
    GetServices().help->Help(GetMainWindow(), vdwin::kHelpFile, HELP_CONTENTS, 0);
}

void TVDwinApp::CmHelpOnHelp()
{
    GetServices().help->Help(GetMainWindow(), vdwin::kHelpFile, HELP_HELPONHELP, 0);
}

void TVDwinApp::CmAbout()
{
    TAboutDialog about(GetMainWindow());
    about.Execute();
}

void TVDwinApp::CmPrintSetup()
{
    if (Printer)
        Printer->Setup(GetMainWindow());
}

namespace {

// The file dialog of the exchange files; the working directory stays as it is.
FileDialogRequest SpeciesFileRequest(const char* title) {
  FileDialogRequest request;
  request.title = title;
  request.filter = "Species Files (*.vdp)|*.vdp|All Files (*.*)|*.*|";
  request.defaultExtension = "vdp";
  request.pathMustExist = true;
  return request;
}

// The configured name of a sibling program, or its default.
std::string ConfiguredProgram(const char* key, const char* fallback) {
  const TGlobalOptions* options = GetOptions();
  if (!options || options->IniFile.empty()) return fallback;
  LQRSini ini(options->IniFile, "=");
  LQRSstring name = ini.GetValue("Programs", key);
  name.Strip();
  return name.empty() ? std::string(fallback) : std::string(name);
}

}  // namespace

std::string SiblingProgramPath(const std::string& configured) {
  if (configured.find_first_of("/\\") != std::string::npos) return ToNativePath(configured);
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = self.parent_path() / configured;
    if (std::filesystem::exists(beside, error)) return beside.string();
  }
  return configured;
}

void TVDwinApp::CmDeleteSpecies() {
  SpeciesStore* store = GetSpeciesStore();
  std::string name;
  if (!store || !CanOpenNewWindow() || !ChooseSpecies("DLG_DELSELECT", 45, nullptr, &name)) return;
  const int id = store->GetId(name);
  const Species* species = id > 0 ? store->GetSpecies(id) : nullptr;
  if (!species) return;
  if (species->IsProtected()) {
    Box("Error:  Species is protected.  Cannot delete...", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    return;
  }
  if (store->IsInEdit(id)) {
    Box("Error:  Species is currently being edited.  Cannot delete...", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    return;
  }
  if (Box("Warning:  Species may be used in current runs.\nContinue with Delete?",
          MB_YESNO | MB_ICONEXCLAMATION | MB_TASKMODAL) != IDYES)
    return;
  bool deleted = false;
  {
    Cursor wait;
    deleted = store->DeleteSpecies(id);
  }
  if (deleted) Box("Species successfully deleted.", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
  else Box("Error:  The species could not be deleted.\n" + store->LastWriteError(), MB_OK | MB_ICONSTOP);
}

void TVDwinApp::CmExportSpecies() {
  SpeciesStore* store = GetSpeciesStore();
  std::string name;
  if (!store || !CanOpenNewWindow() || !ChooseSpecies("DLG_EDSELECT", 47, "Species to Export", &name)) return;
  FileDialogRequest request = SpeciesFileRequest("Export Species Filename");
  request.overwritePrompt = true;
  if (!GetServices().fileDialog->Save(GetMainWindow(), request)) return;
  const Species* species = store->FindByName(name);
  if (!species) {
    Box("Error reading species.", MB_OK | MB_ICONSTOP);
    return;
  }
  // The user agreed to replace the file in the save dialog: it is written beside the old file,
  // which the new one replaces only when complete.
  int result = 0;
  std::string reason;
  {
    Cursor wait;
    result = ExportSpecies(*species, request.fileName, true, &reason);
  }
  if (result == EXPORT_CREATE_FAILED) Box(WithReason("Error opening file for writing.", reason), MB_OK | MB_ICONSTOP);
  else if (result == EXPORT_OK) Box("Species sucessfully exported.", MB_OK | MB_ICONINFORMATION);
  else Box(WithReason("Unexpected Error.", reason), MB_OK | MB_ICONSTOP);
}

void TVDwinApp::CmImportSpecies() {
  if (!GetSpeciesStore() || !CanOpenNewWindow()) return;
  FileDialogRequest request = SpeciesFileRequest("Import Species Filename");
  request.fileMustExist = true;
  if (!GetServices().fileDialog->Open(GetMainWindow(), request)) return;
  const std::string name = ImportSpecies(request.fileName, GetMainWindow());
  if (!name.empty()) Box(name + " sucessfully Imported.", MB_OK | MB_ICONINFORMATION);
}

void TVDwinApp::CmAtlasDesk() {
  RunSiblingProgram(ConfiguredProgram("AtlasDesk", vdwin::kMapFileManager), {}, "AtlasDesk");
}

void TVDwinApp::CmWxVault() {
  std::vector<std::string> arguments;
  // Another base than the library's default: the manager opens it and the selections' folder.
  if (MetDbReset) arguments = {getMetDataFileName(), GetOptions()->SelDirectory};
  RunSiblingProgram(ConfiguredProgram("WxVault", vdwin::kMetDataManager), arguments, "WxVault");
}

void TVDwinApp::RunSiblingProgram(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& displayName) {
  const int code = GetServices().process->Start(SiblingProgramPath(program), arguments);
  if (code == START_OK) return;
  std::string text;
  if (code == START_NO_MEMORY) text = "Not enough memory or resources to run " + displayName;
  else if (code == START_FILE_NOT_FOUND || code == START_PATH_NOT_FOUND)
    text = "Could not find " + displayName + ". Check its path.";
  else if (code == START_ACCESS_DENIED)
    text = "Could not start " + displayName + ". Its file is not executable: check its permissions.";
  else if (code == START_NOT_EXECUTABLE) text = displayName + " is not a valid Windows executable file.";
  else
    text = displayName + " Error.\nThis is usually due to low memory/system resources or " + displayName +
           " may already be running.";
  Box(text, MB_OK | MB_ICONEXCLAMATION);
}
