// The page's side of the program: its files on the browser's own storage and the few
// things the backend (platform/gui/web/) asks of the page by name.
'use strict';

// The installed layout (platform/os/ProgramFiles.h): the program in /usr/bin beside
// ../share/tarabar/table.txt, its settings and log in the user's folders, which live in
// IndexedDB.
Module['thisProgram'] = '/usr/bin/tarabar.js';
var TarabarFolders = ['/home/web_user/.config/tarabar', '/home/web_user/.local/state/tarabar'];
var TarabarSettings = TarabarFolders[0] + '/tarabar.ZQIni';

Module['preRun'] = (Module['preRun'] || []).concat([function () {
    // ?seed=N fixes the first press's seed, as tarabar-words -s N does (platform/os/Clock.h).
    var Seed = new URLSearchParams(location.search).get('seed');
    if (Seed !== null)
        ENV['TARABAR_PAGE_SEED'] = Seed;
    // The module itself beside the program, where the version block is read from.
    FS.mkdirTree('/usr/bin');
    if (Module['tarabarModuleBytes'])
        FS.writeFile('/usr/bin/tarabar.wasm', Module['tarabarModuleBytes']);
    TarabarFolders.forEach(function (Folder) {
        FS.mkdirTree(Folder);
        FS.mount(IDBFS, {}, Folder);
    });
    addRunDependency('tarabar-storage');
    FS.syncfs(true, function (Error) {
        if (Error)
            console.error('tarabar: the stored files could not be read', Error);
        removeRunDependency('tarabar-storage');
    });
}]);

// Target's events of Type go to the program (tarabarEvent), which may prevent their
// default action.
Module['tarabarListen'] = function (Target, Type, Id, What) {
    Target.addEventListener(Type, function (Event) {
        if (Module['tarabarEvent'](Id, What, Event))
            Event.preventDefault();
    });
};

// The program's event What of node Id once the page has drawn its next frame: a task queued
// from the frame's callback runs after the frame is drawn. A hidden page draws no frames:
// there, or should it be hidden meanwhile, the event comes all the same.
Module['tarabarAfterFrame'] = function (Id, What) {
    var Done = false;
    var Report = function () {
        if (!Done) {
            Done = true;
            Module['tarabarEvent'](Id, What, null);
        }
    };
    if (document.visibilityState === 'hidden')
        return setTimeout(Report, 0);
    requestAnimationFrame(function () { setTimeout(Report, 0); });
    setTimeout(Report, 1000);
};

// A text area given Length UTF-16 units at Address in the module's memory as its text, the
// view and the cursor at its start. The view goes back first, while what it shows is laid
// out: afterwards it would have the new text laid out at once, which the next frame does.
Module['tarabarSetText'] = function (Area, Address, Length) {
    Area.scrollTop = 0;
    Area.value = new TextDecoder('utf-16le').decode(HEAPU16.subarray(Address >> 1, (Address >> 1) + Length));
    Area.setSelectionRange(0, 0);
};

// The letters and the lines of a text area, without copying its text into the module.
Module['tarabarTextSize'] = function (Area) {
    var Text = Area.value, Breaks = 0;
    for (var At = Text.indexOf('\n'); At >= 0; At = Text.indexOf('\n', At + 1))
        ++Breaks;
    var Lines = Text.length === 0 ? 0 : Breaks + (Text.endsWith('\n') ? 0 : 1);
    return [Text.length - Breaks, Lines];
};

// The message box: a modal dialog with the caption, the error icon, the text and one OK,
// which takes Return; with the icon, an alert to assistive technology, as on the desktop.
Module['tarabarMessageBox'] = function (Text, Caption, Error) {
    var Box = document.getElementById('tarabar-box');
    if (!Box.tarabarClosing) {
        // Right after the box closed (its close event would come a task later, after what
        // the user does next, maybe).
        Box.tarabarClosing = new MutationObserver(function () {
            var To = Module['tarabarFocusAfterBox'];
            if (!Box.open && To) {
                Module['tarabarFocusAfterBox'] = null;
                To.focus();
            }
        });
        Box.tarabarClosing.observe(Box, { attributes: true, attributeFilter: ['open'] });
    }
    Box.setAttribute('role', Error ? 'alertdialog' : 'dialog');
    Box.querySelector('.caption').textContent = Caption;
    Box.querySelector('.icon').hidden = !Error;
    Box.querySelector('.text').textContent = Text;
    if (!Box.open)
        Box.showModal();
    Box.querySelector('button').focus();
};

// The focus for a control. While the box is up the rest of the page is inert, and the
// program, which goes on under it, asks in vain: the control gets the focus once the box
// closes, as on the desktop, where the program asks only after the box's own loop ends.
Module['tarabarFocusAfterBox'] = null;
Module['tarabarFocus'] = function (Element) {
    if (document.getElementById('tarabar-box').open)
        Module['tarabarFocusAfterBox'] = Element;
    else
        Element.focus();
};

Module['tarabarDialogOpen'] = function () {
    return document.getElementById('tarabar-box').open;
};

// The settings file as the page has it stored, to download (a Blob, code page 1251).
Module['tarabarSettingsFile'] = function () {
    return new Blob([FS.readFile(TarabarSettings)], { type: 'application/octet-stream' });
};

// An edited settings file put back (Bytes: its content) takes effect at the next start, as
// a file edited while the program is not running: it is stored, the page's end writes
// nothing over it (tarabarReplaced), and the page starts anew.
Module['tarabarReplaced'] = false;
Module['tarabarReplaceSettings'] = function (Bytes) {
    Module['tarabarReplaced'] = true;
    FS.writeFile(TarabarSettings, Bytes);
    FS.syncfs(false, function (Error) {
        if (Error)
            console.error('tarabar: the settings file could not be stored', Error);
        location.reload();
    });
};

// The settings file or the log was written: into IndexedDB with them.
Module['tarabarStored'] = function () {
    FS.syncfs(false, function (Error) {
        if (Error)
            console.error('tarabar: the files could not be stored', Error);
    });
};
