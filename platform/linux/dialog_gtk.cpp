#include "platform/linux/linux_platform.h"
#include "platform/platform.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

// Compact enough for the fixed 200 x 300 window, whatever the desktop's font.
constexpr char DialogStyle[] = R"(
* { font-family: sans-serif; font-size: 9pt; }
frame > border { border-radius: 3px; }
#outer > border { border: 1px solid alpha(black, 0.35); border-radius: 0; }
#outer > label { font-weight: bold; }
button, combobox button { min-height: 0; padding: 3px 6px; }
checkbutton { padding: 0; }
)";

// Alt + key focuses a list or presses a button.
struct Mnemonic {
    guint key;
    GtkWidget* target;
};
constexpr int MnemonicCount = 6;

struct SetupDialogWidgets {
    GtkWidget* window;
    Mnemonic mnemonics[MnemonicCount];
    int mnemonicCount;
    GtkWidget* resolution;
    GtkWidget* sync;
    GtkWidget* quality;
    GtkWidget* fullScreen;
    bool started;
};

SetupDialogWidgets Dialog;

// Escape, and Alt+F4 where no window manager turns it into a close request.
bool EndsDialog(const GdkEventKey& key) {
    return key.keyval == GDK_KEY_Escape || (key.keyval == GDK_KEY_F4 && (key.state & GDK_MOD1_MASK) != 0);
}

// Sees every event before GTK does, drop-down popups included, so that these
// keys end the process wherever the keyboard focus is.
void FilterEvent(GdkEvent* event, gpointer) {
    if (event->type == GDK_KEY_PRESS && EndsDialog(event->key)) {
        PlatformExitProcess();
    }
    gtk_main_do_event(event);
}

// Another client destroying the dialog (as a window manager's close may) is a
// close. Caught before GDK sees it, which would warn about it on stderr.
GdkFilterReturn FilterXEvent(GdkXEvent* xevent, GdkEvent*, gpointer) {
    const XEvent* x = static_cast<const XEvent*>(xevent);
    if (x->type == DestroyNotify && !Dialog.started &&
        x->xdestroywindow.window == GDK_WINDOW_XID(gtk_widget_get_window(Dialog.window))) {
        PlatformExitProcess();
    }
    return GDK_FILTER_CONTINUE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
    PlatformExitProcess();
}

// A dialog destroyed by anything but Start was closed from outside.
void OnDestroy(GtkWidget*, gpointer) {
    if (!Dialog.started) {
        PlatformExitProcess();
    }
}

void OnExit(GtkButton*, gpointer) {
    PlatformExitProcess();
}

void OnStart(GtkButton*, gpointer) {
    Dialog.started = true;
}

GtkWidget* NewList(const char* const* items, int32_t count, int32_t selection) {
    GtkWidget* list = gtk_combo_box_text_new();
    for (int32_t i = 0; i < count; ++i) {
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), items[i]);
    }
    gtk_combo_box_set_active(GTK_COMBO_BOX(list), selection);
    return list;
}

void AddMnemonic(guint key, GtkWidget* target) {
    gtk_window_add_mnemonic(GTK_WINDOW(Dialog.window), key, target);
    Dialog.mnemonics[Dialog.mnemonicCount++] = Mnemonic{key, target};
}

// GTK wants window mnemonics removed before their targets go.
void RemoveMnemonics() {
    for (int i = 0; i < Dialog.mnemonicCount; ++i) {
        gtk_window_remove_mnemonic(GTK_WINDOW(Dialog.window), Dialog.mnemonics[i].key,
                                   Dialog.mnemonics[i].target);
    }
    Dialog.mnemonicCount = 0;
}

// A captioned group holding one drop-down list.
GtkWidget* NewGroup(const char* caption, GtkWidget* list, guint mnemonic) {
    GtkWidget* group = gtk_frame_new(caption);
    gtk_frame_set_label_align(GTK_FRAME(group), 0.5f, 0.5f);
    gtk_widget_set_margin_start(list, 8);
    gtk_widget_set_margin_end(list, 8);
    gtk_widget_set_margin_top(list, 4);
    gtk_widget_set_margin_bottom(list, 8);
    gtk_container_add(GTK_CONTAINER(group), list);
    AddMnemonic(mnemonic, list);
    return group;
}

GtkWidget* NewButton(const char* text, GCallback onClicked, guint mnemonic) {
    GtkWidget* button = gtk_button_new_with_label(text);
    g_signal_connect(button, "clicked", onClicked, nullptr);
    AddMnemonic(mnemonic, button);
    return button;
}

void ApplyStyle() {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, DialogStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// Centred on the primary monitor as ((width - 199) >> 1, (height - 299) >> 1).
void PlaceWindow(GtkWindow* window) {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    GdkRectangle screen{0, 0, 0, 0};
    if (monitor != nullptr) {
        gdk_monitor_get_geometry(monitor, &screen);
    }
    gtk_window_move(window, screen.x + ((screen.width - 199) >> 1), screen.y + ((screen.height - 299) >> 1));
}

void BuildDialog(const SetupDialogLists& lists) {
    Dialog = SetupDialogWidgets{};
    Dialog.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(Dialog.window);
    gtk_window_set_title(window, "Demo");
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_widget_set_size_request(Dialog.window, 200, 300);
    PlaceWindow(window);
    g_signal_connect(Dialog.window, "delete-event", G_CALLBACK(OnDelete), nullptr);
    g_signal_connect(Dialog.window, "destroy", G_CALLBACK(OnDestroy), nullptr);

    GtkWidget* outer = gtk_frame_new("Demo");
    gtk_widget_set_name(outer, "outer");
    gtk_frame_set_label_align(GTK_FRAME(outer), 0.5f, 0.5f);
    gtk_container_add(GTK_CONTAINER(Dialog.window), outer);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_widget_set_margin_start(column, 12);
    gtk_widget_set_margin_end(column, 12);
    gtk_widget_set_margin_top(column, 8);
    gtk_widget_set_margin_bottom(column, 12);
    gtk_container_add(GTK_CONTAINER(outer), column);

    Dialog.resolution = NewList(lists.resolutionItems, lists.resolutionCount, lists.resolutionSelection);
    Dialog.sync = NewList(lists.syncItems, lists.syncCount, lists.syncSelection);
    Dialog.quality = NewList(lists.qualityItems, lists.qualityCount, lists.qualitySelection);
    gtk_box_pack_start(GTK_BOX(column), NewGroup("Resolution", Dialog.resolution, GDK_KEY_r), FALSE, FALSE,
                       0);
    gtk_box_pack_start(GTK_BOX(column), NewGroup("Vertical synchronization", Dialog.sync, GDK_KEY_v), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), NewGroup("Quality", Dialog.quality, GDK_KEY_q), FALSE, FALSE, 0);

    Dialog.fullScreen = gtk_check_button_new_with_label("Full screen");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Dialog.fullScreen), lists.fullScreenChecked);
    gtk_widget_set_halign(Dialog.fullScreen, GTK_ALIGN_CENTER);
    AddMnemonic(GDK_KEY_f, Dialog.fullScreen);
    gtk_box_pack_start(GTK_BOX(column), Dialog.fullScreen, FALSE, FALSE, 0);

    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
    gtk_box_set_homogeneous(GTK_BOX(buttons), TRUE);
    GtkWidget* start = NewButton("Start", G_CALLBACK(OnStart), GDK_KEY_s);
    gtk_box_pack_start(GTK_BOX(buttons), start, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(buttons), NewButton("Exit", G_CALLBACK(OnExit), GDK_KEY_e), TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(column), buttons, FALSE, FALSE, 0);

    // Start is the default, so Return starts with the defaults.
    gtk_style_context_add_class(gtk_widget_get_style_context(start), GTK_STYLE_CLASS_SUGGESTED_ACTION);
    gtk_widget_set_can_default(start, TRUE);
    gtk_window_set_default(window, start);
}

} // namespace

SetupDialogResult PlatformRunSetupDialog(const SetupDialogLists& lists) {
    InstallStopSignalHandlers();
    // The C locale stays in force for the rest of the process.
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr)) {
        PlatformExitProcess();
    }
    gdk_event_handler_set(FilterEvent, nullptr, nullptr);
    ApplyStyle();
    BuildDialog(lists);
    gtk_widget_show_all(Dialog.window);
    gdk_window_add_filter(nullptr, FilterXEvent, nullptr);
    // Start has the focus at first. Given before the window is shown, the Tab
    // chain would not start from it.
    gtk_widget_grab_focus(gtk_window_get_default_widget(GTK_WINDOW(Dialog.window)));

    while (!Dialog.started) {
        gtk_main_iteration();
    }
    const SetupDialogResult result{
        gtk_combo_box_get_active(GTK_COMBO_BOX(Dialog.resolution)),
        gtk_combo_box_get_active(GTK_COMBO_BOX(Dialog.sync)),
        gtk_combo_box_get_active(GTK_COMBO_BOX(Dialog.quality)),
        gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Dialog.fullScreen)) != FALSE,
    };

    // Gone from the screen before the render window opens: destroyed, and the
    // X server has processed it.
    gdk_window_remove_filter(nullptr, FilterXEvent, nullptr);
    RemoveMnemonics();
    gtk_widget_destroy(Dialog.window);
    while (gtk_events_pending()) {
        gtk_main_iteration_do(FALSE);
    }
    gdk_display_sync(gdk_display_get_default());
    return result;
}
