// settings.json byte for byte as the programs write it with every member at
// its default. Written out here, not produced by the writer, so that a change
// of the file's format fails the tests that compare with it.
#pragma once

#include <QByteArray>
#include <QRect>

#include <optional>

// `geometry` is the window_geometry member (null when absent);
// `last_wallpaper` is that member's JSON text ("null" or a quoted name).
inline QByteArray default_settings_bytes(const char* version,
                                         const std::optional<QRect>& geometry = std::nullopt,
                                         const char* last_wallpaper = "null")
{
    QByteArray window_geometry = "null";
    if (geometry)
        window_geometry = "{\n"
                          "    \"x\": " +
                          QByteArray::number(geometry->x()) +
                          ",\n"
                          "    \"y\": " +
                          QByteArray::number(geometry->y()) +
                          ",\n"
                          "    \"width\": " +
                          QByteArray::number(geometry->width()) +
                          ",\n"
                          "    \"height\": " +
                          QByteArray::number(geometry->height()) +
                          "\n"
                          "  }";
    return QByteArray("{\n"
                      "  \"default_bible_version\": \"") +
           version +
           "\",\n"
           "  \"default_font\": \"Trebuchet MS\",\n"
           "  \"default_update_interval\": \"1 minute\",\n"
           "  \"auto_update_enabled\": true,\n"
           "  \"overlay_opacity\": 70,\n"
           "  \"minimize_to_tray_on_close\": false,\n"
           "  \"default_image_format\": \"png\",\n"
           "  \"default_screenshot_resolution\": \"1024x768 (XGA)\",\n"
           "  \"logo_image_path\": \"\",\n"
           "  \"logo_position\": \"Bottom Right\",\n"
           "  \"window_transparent\": false,\n"
           "  \"window_geometry\": " +
           window_geometry +
           ",\n"
           "  \"last_wallpaper\": " +
           last_wallpaper +
           ",\n"
           "  \"control_bar_visible\": true\n"
           "}";
}
