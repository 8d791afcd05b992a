<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About - Nalemi</source>
        <translation>Acerca de - Nalemi</translation>
    </message>
    <message>
        <source>Version: Early Access Beta NLMI_eab_0.12
An early release: features and looks may still change.</source>
        <translation>Versión: Early Access Beta NLMI_eab_0.12
Una versión temprana: sus funciones y su aspecto aún pueden cambiar.</translation>
    </message>
    <message>
        <source>Nalemi shows one Bible passage at a time over a background picture and changes both at the interval you choose, from 30 seconds to 1 day. Read in any of its translations in many languages, in one of eight fonts. Keep your own list of verses with the verse editor, export the current verse or the whole list to a spreadsheet, and save screenshots at the size you need, with your own logo if you like.</source>
        <translation>Nalemi muestra un pasaje de la Biblia cada vez sobre una imagen de fondo y cambia ambos con el intervalo que usted elija, de 30 segundos a 1 día. Lea en cualquiera de sus traducciones, en muchos idiomas, con uno de sus ocho tipos de letra. Lleve su propia lista de versículos con el editor de versículos, exporte el versículo actual o la lista entera a una hoja de cálculo y guarde capturas de pantalla del tamaño que necesite, con su propio logotipo si lo desea.</translation>
    </message>
    <message>
        <source>Simple software for daily reading.
Made with care, kept free of clutter.

</source>
        <translation>Programas sencillos para la lectura diaria.
Hechos con esmero, libres de estorbos.

</translation>
    </message>
    <message>
        <source>One verse at a time, done well.
</source>
        <translation>Un versículo cada vez, bien hecho.
</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>Editorial</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Desarrollador</translation>
    </message>
    <message>
        <source>Software Innovator:</source>
        <translation>Innovador de software:</translation>
    </message>
    <message>
        <source>QA Engineer:</source>
        <translation>Ingeniero de calidad:</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Read Me</source>
        <translation>Léame</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>CLUF</translation>
    </message>
    <message>
        <source>Credits</source>
        <translation>Créditos</translation>
    </message>
    <message>
        <source>Opens the developer&apos;s web page</source>
        <translation>Abre la página web del desarrollador</translation>
    </message>
    <message>
        <source>Opens %1</source>
        <translation>Abre %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Error opening %1: %2</source>
        <translation>Error al abrir %1: %2</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
</context>
<context>
    <name>BackgroundOutput</name>
    <message>
        <source>Set as Desktop Background</source>
        <translation>Usar como fondo de escritorio</translation>
    </message>
    <message>
        <source>Keep Desktop Background in Step</source>
        <translation>Mantener el fondo de escritorio al día</translation>
    </message>
    <message>
        <source>Could not save the desktop background: %1</source>
        <translation>No se pudo guardar el fondo de escritorio: %1</translation>
    </message>
    <message>
        <source>the picture could not be composed.</source>
        <translation>no se pudo componer la imagen.</translation>
    </message>
    <message>
        <source>the folder %1 could not be made.</source>
        <translation>no se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The desktop did not take the picture as its background. It is saved as %1.</source>
        <translation>El escritorio no aceptó la imagen como fondo. Se ha guardado como %1.</translation>
    </message>
    <message>
        <source>The desktop background is set.</source>
        <translation>Se ha establecido el fondo de escritorio.</translation>
    </message>
</context>
<context>
    <name>BoxPosition</name>
    <message>
        <source>Center</source>
        <extracomment>Where the verse box goes in the picture.</extracomment>
        <translation>En el centro</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Arriba</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Abajo</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Arriba a la izquierda</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Arriba a la derecha</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Abajo a la izquierda</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Abajo a la derecha</translation>
    </message>
</context>
<context>
    <name>EditorWindow</name>
    <message>
        <source>Edit Verses | Nalemi</source>
        <translation>Editar versículos | Nalemi</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Add a verse after the selected one (%1)</source>
        <translation>Añadir un versículo tras el seleccionado (%1)</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Edit the selected verse (%1)</source>
        <translation>Editar el versículo seleccionado (%1)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove the selected verses (%1)</source>
        <translation>Quitar los versículos seleccionados (%1)</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move up (%1); or drag in the list</source>
        <translation>Subir (%1); también se puede arrastrar en la lista</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Move down (%1); or drag in the list</source>
        <translation>Bajar (%1); también se puede arrastrar en la lista</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Undo (%1)</source>
        <translation>Deshacer (%1)</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Redo (%1)</source>
        <translation>Rehacer (%1)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save messages.json (%1)</source>
        <translation>Guardar messages.json (%1)</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Loaded %1.</source>
        <translation>Se ha cargado %1.</translation>
    </message>
    <message>
        <source>messages.json does not exist yet; saving creates it.</source>
        <translation>messages.json aún no existe; se creará al guardar.</translation>
    </message>
    <message>
        <source>messages.json could not be opened: %1.
The editor closes and leaves the file as it is.</source>
        <translation>No se pudo abrir messages.json: %1.
El editor se cierra y deja el archivo tal como está.</translation>
    </message>
    <message>
        <source>messages.json is not a readable verse list: %1.

Start a new, empty list? A backup copy of the current file is kept first, and the file itself is only replaced when you save.</source>
        <translation>messages.json no es una lista de versículos legible: %1.

¿Empezar una lista nueva y vacía? Antes se guarda una copia de seguridad del archivo actual, y el archivo solo se sustituye cuando usted guarde.</translation>
    </message>
    <message>
        <source>No backup copy could be made (%1), so messages.json is left as it is.</source>
        <translation>No se pudo hacer una copia de seguridad (%1), así que messages.json se deja tal como está.</translation>
    </message>
    <message>
        <source>Started a new list; the old file is kept as %1.</source>
        <translation>Se ha empezado una lista nueva; el archivo anterior se conserva como %1.</translation>
    </message>
    <message>
        <source>Could not save messages.json: %1.</source>
        <translation>No se pudo guardar messages.json: %1.</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n verses to messages.json.</source>
        <translation>
            <numerusform>Se ha guardado %n versículo en messages.json.</numerusform>
            <numerusform>Se han guardado %n versículos en messages.json.</numerusform>
        </translation>
    </message>
    <message>
        <source>messages.json has changed since this editor last opened or saved it, perhaps in another editor.

Overwrite replaces the file with the list shown here.
Reload shows the file&apos;s list instead and drops the changes made here.
Cancel saves nothing.</source>
        <translation>messages.json ha cambiado desde que este editor lo abrió o lo guardó por última vez, quizá en otro editor.

Sobrescribir sustituye el archivo por la lista que se muestra aquí.
Recargar muestra en su lugar la lista del archivo y descarta los cambios hechos aquí.
Cancelar no guarda nada.</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Sobrescribir</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recargar</translation>
    </message>
    <message>
        <source>Nothing was saved.</source>
        <translation>No se ha guardado nada.</translation>
    </message>
    <message>
        <source>messages.json could not be reloaded: %1.
The list here is kept as it is, and nothing was saved.</source>
        <translation>No se pudo recargar messages.json: %1.
La lista de aquí se mantiene tal como está y no se ha guardado nada.</translation>
    </message>
    <message numerus="yes">
        <source>Reloaded %n verses from messages.json; nothing was saved.</source>
        <translation>
            <numerusform>Se ha recargado %n versículo de messages.json; no se ha guardado nada.</numerusform>
            <numerusform>Se han recargado %n versículos de messages.json; no se ha guardado nada.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1.json could not be read, so every verse shows as not found.</source>
        <translation>No se pudo leer %1.json, así que todos los versículos aparecen como no encontrados.</translation>
    </message>
    <message numerus="yes">
        <source>%n verses</source>
        <translation>
            <numerusform>%n versículo</numerusform>
            <numerusform>%n versículos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1, %n not resolving</source>
        <comment>verse count, then how many of them</comment>
        <translation>
            <numerusform>%1, %n no encontrado</numerusform>
            <numerusform>%1, %n no encontrados</numerusform>
        </translation>
    </message>
    <message>
        <source>The verse list has unsaved changes. Save them before closing?</source>
        <translation>La lista de versículos tiene cambios sin guardar. ¿Guardarlos antes de cerrar?</translation>
    </message>
    <message>
        <source>Edit Verses</source>
        <translation>Editar versículos</translation>
    </message>
</context>
<context>
    <name>EntryStatus</name>
    <message>
        <source>no chapter</source>
        <translation>sin capítulo</translation>
    </message>
    <message>
        <source>no verses</source>
        <translation>sin versículos</translation>
    </message>
    <message>
        <source>passage not found</source>
        <translation>pasaje no encontrado</translation>
    </message>
    <message>
        <source>No chapter: write the reference as book chapter:verse, e.g. John 3:16.</source>
        <translation>Sin capítulo: escriba la referencia como libro capítulo:versículo, p. ej. John 3:16.</translation>
    </message>
    <message>
        <source>No verses: the reference names no book or no verse to look up.</source>
        <translation>Sin versículos: la referencia no indica ningún libro ni versículo que buscar.</translation>
    </message>
    <message>
        <source>Passage not found: none of these verses is in this translation.</source>
        <translation>Pasaje no encontrado: ninguno de estos versículos está en esta traducción.</translation>
    </message>
</context>
<context>
    <name>FullScreen</name>
    <message>
        <source>Full Screen</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>Full Screen On</source>
        <translation>Pantalla completa en</translation>
    </message>
    <message>
        <source>%1 (%2 x %3)</source>
        <extracomment>A screen: its name, then its width and height in pixels.</extracomment>
        <translation>%1 (%2 x %3)</translation>
    </message>
</context>
<context>
    <name>ImageFormat</name>
    <message>
        <source>jpg</source>
        <extracomment>The file type of a screenshot, as its file name&apos;s extension.</extracomment>
        <translation>jpg</translation>
    </message>
    <message>
        <source>png</source>
        <translation>png</translation>
    </message>
</context>
<context>
    <name>LogoPosition</name>
    <message>
        <source>Top Left</source>
        <extracomment>Where the logo goes on a screenshot.</extracomment>
        <translation>Arriba a la izquierda</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Arriba a la derecha</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Abajo a la izquierda</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Abajo a la derecha</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>En el centro</translation>
    </message>
</context>
<context>
    <name>Passage</name>
    <message>
        <source>Passage not found</source>
        <translation>Pasaje no encontrado</translation>
    </message>
    <message>
        <source>Unknown reference</source>
        <translation>Referencia desconocida</translation>
    </message>
</context>
<context>
    <name>PauseMark</name>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>New verses are paused. Resume with Auto-Update Enabled in the menu.</source>
        <translation>Los versículos nuevos están en pausa. Reanúdelos con «Actualización automática» en el menú.</translation>
    </message>
</context>
<context>
    <name>PictureFit</name>
    <message>
        <source>Stretch</source>
        <extracomment>How a picture fills the picture area: stretched to its shape, covering it (cropped), or whole inside it.</extracomment>
        <translation>Estirar</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Rellenar</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajustar</translation>
    </message>
</context>
<context>
    <name>PictureFoldersDialog</name>
    <message>
        <source>Picture Folders</source>
        <translation>Carpetas de imágenes</translation>
    </message>
    <message>
        <source>Folders whose pictures are shown, with their subfolders:</source>
        <translation>Carpetas cuyas imágenes se muestran, con sus subcarpetas:</translation>
    </message>
    <message>
        <source>Picture folders</source>
        <translation>Carpetas de imágenes</translation>
    </message>
    <message>
        <source>No folders: the bundled pictures are shown.</source>
        <translation>Sin carpetas: se muestran las imágenes que vienen con Nalemi.</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Añadir carpeta…</translation>
    </message>
    <message>
        <source>Add a picture folder</source>
        <translation>Añadir una carpeta de imágenes</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Remove the selected picture folder</source>
        <translation>Quitar la carpeta de imágenes seleccionada</translation>
    </message>
    <message>
        <source>Include the bundled pictures</source>
        <translation>Incluir las imágenes que vienen con Nalemi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Add a Picture Folder</source>
        <translation>Añadir una carpeta de imágenes</translation>
    </message>
</context>
<context>
    <name>PreviewPanel</name>
    <message>
        <source>Preview in:</source>
        <translation>Vista previa en:</translation>
    </message>
    <message>
        <source>(no reference)</source>
        <translation>(sin referencia)</translation>
    </message>
    <message>
        <source>Resolves in %1.</source>
        <translation>Se encuentra en %1.</translation>
    </message>
    <message>
        <source>No verse selected</source>
        <translation>Ningún versículo seleccionado</translation>
    </message>
    <message>
        <source>Select a verse to see its text.</source>
        <translation>Seleccione un versículo para ver su texto.</translation>
    </message>
</context>
<context>
    <name>ProgramWindow</name>
    <message>
        <source>Next Verse</source>
        <translation>Versículo siguiente</translation>
    </message>
    <message>
        <source>Previous Verse</source>
        <translation>Versículo anterior</translation>
    </message>
</context>
<context>
    <name>ScreenshotResolution</name>
    <message>
        <source>800x600 (SVGA)</source>
        <extracomment>A screenshot&apos;s size in pixels, with the name the size is known by.</extracomment>
        <translation>800x600 (SVGA)</translation>
    </message>
    <message>
        <source>1024x768 (XGA)</source>
        <translation>1024x768 (XGA)</translation>
    </message>
    <message>
        <source>1280x720 (HD)</source>
        <translation>1280x720 (HD)</translation>
    </message>
    <message>
        <source>1920x1080 (Full HD)</source>
        <translation>1920x1080 (Full HD)</translation>
    </message>
    <message>
        <source>2560x1440 (2K)</source>
        <translation>2560x1440 (2K)</translation>
    </message>
    <message>
        <source>3840x2160 (4K)</source>
        <translation>3840x2160 (4K)</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>No logo selected</source>
        <translation>No se ha elegido ningún logotipo</translation>
    </message>
    <message>
        <source>None: the default font above</source>
        <translation>Ninguna: la fuente predeterminada de arriba</translation>
    </message>
    <message>
        <source>%1%</source>
        <extracomment>A percentage; some languages put a (non-breaking) space before the sign.</extracomment>
        <translation>%1&#xa0;%</translation>
    </message>
    <message>
        <source>Settings | Nalemi</source>
        <translation>Configuración | Nalemi</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Default Bible Version:</source>
        <translation>Versión de la Biblia predeterminada:</translation>
    </message>
    <message>
        <source>Default Font:</source>
        <translation>Fuente predeterminada:</translation>
    </message>
    <message>
        <source>Default Update Interval:</source>
        <translation>Intervalo de actualización predeterminado:</translation>
    </message>
    <message>
        <source>Auto-Update Enabled:</source>
        <translation>Actualización automática:</translation>
    </message>
    <message>
        <source>Overlay Opacity:</source>
        <translation>Opacidad del recuadro:</translation>
    </message>
    <message>
        <source>Minimize to Tray on Close:</source>
        <translation>Minimizar a la bandeja al cerrar:</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Start Nalemi when you log in, hidden in the system tray when there is one.</source>
        <translation>Abrir Nalemi al iniciar sesión, oculto en la bandeja del sistema si la hay.</translation>
    </message>
    <message>
        <source>Default Image Format:</source>
        <translation>Formato de imagen predeterminado:</translation>
    </message>
    <message>
        <source>Default Screenshot Resolution:</source>
        <translation>Resolución de captura predeterminada:</translation>
    </message>
    <message>
        <source>Logo/Watermark Image:</source>
        <translation>Imagen de logotipo o marca de agua:</translation>
    </message>
    <message>
        <source>Logo/Watermark Image</source>
        <translation>Imagen de logotipo o marca de agua</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Examinar...</translation>
    </message>
    <message>
        <source>Browse for a logo image</source>
        <translation>Buscar una imagen de logotipo</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Clear the logo image</source>
        <translation>Quitar la imagen de logotipo</translation>
    </message>
    <message>
        <source>Logo Position:</source>
        <translation>Posición del logotipo:</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apariencia</translation>
    </message>
    <message>
        <source>Text Colour:</source>
        <translation>Color del texto:</translation>
    </message>
    <message>
        <source>Box Colour:</source>
        <translation>Color del recuadro:</translation>
    </message>
    <message>
        <source>Box Position:</source>
        <translation>Posición del recuadro:</translation>
    </message>
    <message>
        <source>Text Size:</source>
        <translation>Tamaño del texto:</translation>
    </message>
    <message>
        <source>The verse&apos;s size, as a share of the chosen font&apos;s; a long verse is still made smaller to fit.</source>
        <translation>El tamaño del versículo, en proporción al de la fuente elegida; un versículo largo se reduce igualmente para que quepa.</translation>
    </message>
    <message>
        <source>Any Installed Font:</source>
        <translation>Cualquier fuente instalada:</translation>
    </message>
    <message>
        <source>Installed font</source>
        <translation>Fuente instalada</translation>
    </message>
    <message>
        <source>Choose...</source>
        <translation>Elegir...</translation>
    </message>
    <message>
        <source>Choose an installed font</source>
        <translation>Elegir una fuente instalada</translation>
    </message>
    <message>
        <source>Clear the installed font</source>
        <translation>Quitar la fuente instalada</translation>
    </message>
    <message>
        <source>Pictures:</source>
        <translation>Imágenes:</translation>
    </message>
    <message>
        <source>Pictures shown</source>
        <translation>Imágenes que se muestran</translation>
    </message>
    <message>
        <source>Picture Folders…</source>
        <translation>Carpetas de imágenes…</translation>
    </message>
    <message>
        <source>Choose the picture folders</source>
        <translation>Elegir las carpetas de imágenes</translation>
    </message>
    <message>
        <source>Picture Fit:</source>
        <translation>Ajuste de la imagen:</translation>
    </message>
    <message>
        <source>Bundled pictures only</source>
        <translation>Solo las imágenes de Nalemi</translation>
    </message>
    <message>
        <source>No folders: the bundled pictures are shown.</source>
        <translation>Ninguna carpeta: se muestran las imágenes de Nalemi.</translation>
    </message>
    <message numerus="yes">
        <source>Bundled pictures and %n folders</source>
        <translation>
            <numerusform>Las imágenes de Nalemi y %n carpeta</numerusform>
            <numerusform>Las imágenes de Nalemi y %n carpetas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders, without the bundled pictures</source>
        <translation>
            <numerusform>%n carpeta, sin las imágenes de Nalemi</numerusform>
            <numerusform>%n carpetas, sin las imágenes de Nalemi</numerusform>
        </translation>
    </message>
    <message>
        <source>These colours contrast at %1:1, less than %2:1: the verse may be hard to read.</source>
        <extracomment>%1 and %2 are contrast ratios, such as 2.9 and 4.5.</extracomment>
        <translation>Estos colores tienen un contraste de %1:1, menor que %2:1: puede costar leer el versículo.</translation>
    </message>
    <message>
        <source>Text Colour</source>
        <translation>Color del texto</translation>
    </message>
    <message>
        <source>Box Colour</source>
        <translation>Color del recuadro</translation>
    </message>
    <message>
        <source>Verse Font</source>
        <translation>Fuente del versículo</translation>
    </message>
    <message>
        <source>Select Logo/Watermark Image</source>
        <extracomment>The patterns in brackets are file names to match: keep them as they are.</extracomment>
        <translation>Elegir la imagen de logotipo o marca de agua</translation>
    </message>
    <message>
        <source>PNG Images (*.png);;All Images (*.png *.jpg *.jpeg)</source>
        <translation>Imágenes PNG (*.png);;Todas las imágenes (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>UpdateInterval</name>
    <message>
        <source>30 Seconds</source>
        <extracomment>Intervals between two verses.</extracomment>
        <translation>30 segundos</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 minuto</translation>
    </message>
    <message>
        <source>5 minutes</source>
        <translation>5 minutos</translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation>30 minutos</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 hora</translation>
    </message>
    <message>
        <source>6 hours</source>
        <translation>6 horas</translation>
    </message>
    <message>
        <source>12 hours</source>
        <translation>12 horas</translation>
    </message>
    <message>
        <source>1 day</source>
        <translation>1 día</translation>
    </message>
</context>
<context>
    <name>VerseListModel</name>
    <message>
        <source>Add Verse</source>
        <translation>Añadir versículo</translation>
    </message>
    <message>
        <source>Edit Verse</source>
        <translation>Editar versículo</translation>
    </message>
    <message>
        <source>Remove Verse</source>
        <translation>Quitar versículo</translation>
    </message>
    <message>
        <source>Remove Verses</source>
        <translation>Quitar versículos</translation>
    </message>
    <message>
        <source>Move Verse</source>
        <translation>Mover versículo</translation>
    </message>
    <message>
        <source>the file could not be read, so it is kept as it is</source>
        <translation>el archivo no se pudo leer, así que se mantiene tal como está</translation>
    </message>
    <message>
        <source>(no reference)</source>
        <translation>(sin referencia)</translation>
    </message>
</context>
<context>
    <name>VerseWindow</name>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>manual.html file not found.</source>
        <translation>No se encontró el archivo manual.html.</translation>
    </message>
    <message>
        <source>Error opening manual: %1</source>
        <translation>Error al abrir el manual: %1</translation>
    </message>
    <message>
        <source>Edit Verses</source>
        <translation>Editar versículos</translation>
    </message>
    <message>
        <source>edit_json_messages was not found.</source>
        <translation>No se encontró edit_json_messages.</translation>
    </message>
    <message>
        <source>Failed to launch editor: %1</source>
        <translation>No se pudo iniciar el editor: %1</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Background picture</source>
        <translation>Imagen de fondo</translation>
    </message>
    <message>
        <source>Verse</source>
        <translation>Versículo</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
    <message>
        <source>Save Screenshot</source>
        <translation>Guardar captura</translation>
    </message>
    <message>
        <source>Generate Verse</source>
        <translation>Generar versículo</translation>
    </message>
    <message>
        <source>Update interval</source>
        <translation>Intervalo de actualización</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Tipo de letra</translation>
    </message>
    <message>
        <source>Translation</source>
        <translation>Traducción</translation>
    </message>
    <message>
        <source>Application minimized to system tray. Click the icon to restore.</source>
        <translation>La aplicación se ha minimizado en la bandeja del sistema. Pulse el icono para restaurarla.</translation>
    </message>
    <message>
        <source>The screen could not be captured.</source>
        <translation>No se pudo capturar la pantalla.</translation>
    </message>
    <message>
        <source>PNG files (*.png)</source>
        <translation>Archivos PNG (*.png)</translation>
    </message>
    <message>
        <source>JPEG files (*.jpg)</source>
        <translation>Archivos JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Could not save the screenshot: %1</source>
        <translation>No se pudo guardar la captura: %1</translation>
    </message>
    <message>
        <source>Save Successful</source>
        <translation>Guardado correctamente</translation>
    </message>
    <message>
        <source>Screenshot saved successfully!</source>
        <translation>¡Captura guardada correctamente!</translation>
    </message>
    <message>
        <source>Nalemi verses</source>
        <translation>Versículos de Nalemi</translation>
    </message>
    <message>
        <source>Save Excel File</source>
        <translation>Guardar archivo de Excel</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx)</source>
        <translation>Archivos de Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>No verse is currently displayed.</source>
        <translation>No se está mostrando ningún versículo.</translation>
    </message>
    <message>
        <source>No verses are available to export.</source>
        <translation>No hay versículos que exportar.</translation>
    </message>
    <message>
        <source>Exporting verses to Spreadsheet...</source>
        <translation>Exportando versículos a la hoja de cálculo...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Invalid reference: %1</source>
        <translation>Referencia no válida: %1</translation>
    </message>
    <message>
        <source>Unknown reference</source>
        <translation>Referencia desconocida</translation>
    </message>
    <message>
        <source>Could not save the spreadsheet: %1</source>
        <translation>No se pudo guardar la hoja de cálculo: %1</translation>
    </message>
    <message>
        <source>Export Successful</source>
        <translation>Exportación correcta</translation>
    </message>
    <message>
        <source>Verses exported to Spreadsheet</source>
        <translation>Versículos exportados a la hoja de cálculo</translation>
    </message>
    <message>
        <source>No verses are available.

Please check messages.json.</source>
        <translation>No hay versículos disponibles.

Revise messages.json.</translation>
    </message>
    <message>
        <source>No Verses</source>
        <translation>Sin versículos</translation>
    </message>
    <message>
        <source>messages.json is empty or missing.</source>
        <translation>messages.json está vacío o no existe.</translation>
    </message>
    <message>
        <source>Show Picture File</source>
        <translation>Mostrar el archivo de la imagen</translation>
    </message>
    <message>
        <source>Could not open the folder %1: %2</source>
        <translation>No se pudo abrir la carpeta %1: %2</translation>
    </message>
</context>
<context>
    <name>WindowMenu</name>
    <message>
        <source>This desktop (Wayland) cannot make a window translucent. The choice is still remembered and takes effect in an X11 session.</source>
        <translation>Este escritorio (Wayland) no puede hacer translúcida una ventana. La elección se recuerda igualmente y surte efecto en una sesión X11.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Generate Verse</source>
        <translation>Generar versículo</translation>
    </message>
    <message>
        <source>Copy Text</source>
        <translation>Copiar texto</translation>
    </message>
    <message>
        <source>Copy Passage Only</source>
        <translation>Copiar solo el pasaje</translation>
    </message>
    <message>
        <source>Copy Reference Only</source>
        <translation>Copiar solo la referencia</translation>
    </message>
    <message>
        <source>Save Current Verse to Spreadsheet</source>
        <translation>Guardar el versículo actual en una hoja de cálculo</translation>
    </message>
    <message>
        <source>Save All Verses to Spreadsheet</source>
        <translation>Guardar todos los versículos en una hoja de cálculo</translation>
    </message>
    <message>
        <source>Edit Verses</source>
        <translation>Editar versículos</translation>
    </message>
    <message>
        <source>Previous Verse</source>
        <translation>Versículo anterior</translation>
    </message>
    <message>
        <source>Next Verse</source>
        <translation>Versículo siguiente</translation>
    </message>
    <message>
        <source>Toggle Transparency</source>
        <translation>Alternar transparencia</translation>
    </message>
    <message>
        <source>Hide Control Bar</source>
        <translation>Ocultar la barra de controles</translation>
    </message>
    <message>
        <source>Auto-Update Enabled</source>
        <translation>Actualización automática</translation>
    </message>
    <message>
        <source>Minimize to Tray on Close</source>
        <translation>Minimizar a la bandeja al cerrar</translation>
    </message>
    <message>
        <source>Minimize to System Tray</source>
        <translation>Minimizar a la bandeja del sistema</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Show Control Bar</source>
        <translation>Mostrar la barra de controles</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Generate New Verse</source>
        <translation>Generar un versículo nuevo</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Don&apos;t Show This Picture Again</source>
        <translation>No volver a mostrar esta imagen</translation>
    </message>
    <message>
        <source>Show Picture File</source>
        <translation>Mostrar el archivo de la imagen</translation>
    </message>
</context>
<context>
    <name>autostart</name>
    <message>
        <source>Could not create the folder %1: %2.</source>
        <translation>No se pudo crear la carpeta %1: %2.</translation>
    </message>
    <message>
        <source>The program&apos;s own path is not known (is a folder name on it not valid UTF-8?), so a login entry cannot start it.</source>
        <translation>No se conoce la ruta del propio programa (¿hay en ella un nombre de carpeta que no es UTF-8 válido?), así que una entrada de inicio de sesión no puede iniciarlo.</translation>
    </message>
    <message>
        <source>The program&apos;s path %1 is not valid UTF-8, which a login entry needs. Move the program to a folder whose name is.</source>
        <translation>La ruta del programa, %1, no es UTF-8 válido, y una entrada de inicio de sesión lo necesita. Mueva el programa a una carpeta cuyo nombre lo sea.</translation>
    </message>
    <message>
        <source>A login entry needs the program&apos;s full path, and %1 is not one.</source>
        <translation>Una entrada de inicio de sesión necesita la ruta completa del programa, y %1 no lo es.</translation>
    </message>
    <message>
        <source>The program&apos;s path %1 holds a control character, which a login entry cannot hold. Move the program to a folder without one.</source>
        <translation>La ruta del programa, %1, contiene un carácter de control, que una entrada de inicio de sesión no puede contener. Mueva el programa a una carpeta sin él.</translation>
    </message>
    <message>
        <source>The program&apos;s path %1 holds both &quot;%&quot; and &quot;=&quot;, which a login entry cannot start. Move the program to a folder without them.</source>
        <translation>La ruta del programa, %1, contiene a la vez «%» y «=», y una entrada de inicio de sesión no puede iniciarlo así. Mueva el programa a una carpeta sin ellos.</translation>
    </message>
    <message>
        <source>Could not write %1: %2.</source>
        <translation>No se pudo escribir %1: %2.</translation>
    </message>
    <message>
        <source>Could not remove %1: %2.</source>
        <translation>No se pudo eliminar %1: %2.</translation>
    </message>
</context>
<context>
    <name>document_opener</name>
    <message>
        <source>%1 stopped before it opened %2</source>
        <extracomment>%1 is the command that opens documents, %2 the document.</extracomment>
        <translation>%1 se detuvo antes de abrir %2</translation>
    </message>
    <message>
        <source>no program to open %1 was found</source>
        <translation>no se encontró ningún programa para abrir %1</translation>
    </message>
    <message>
        <source>%1 could not open %2 (exit status %3)</source>
        <extracomment>%1 is the command that opens documents, %2 the document, %3 a number.</extracomment>
        <translation>%1 no pudo abrir %2 (estado de salida %3)</translation>
    </message>
    <message>
        <source>the shell could not open it</source>
        <translation>el sistema no pudo abrirlo</translation>
    </message>
</context>
<context>
    <name>file_names</name>
    <message>
        <source>Nalemi screenshot %1</source>
        <extracomment>A screenshot&apos;s suggested file name; %1 is the date and time.</extracomment>
        <translation>Captura de Nalemi %1</translation>
    </message>
</context>
<context>
    <name>spreadsheet</name>
    <message>
        <source>The export was cancelled.</source>
        <translation>Se canceló la exportación.</translation>
    </message>
    <message>
        <source>The workbook&apos;s styles are not as expected.</source>
        <translation>Los estilos del libro no son los esperados.</translation>
    </message>
    <message>
        <source>The workbook could not be packed.</source>
        <translation>No se pudo empaquetar el libro.</translation>
    </message>
    <message>
        <source>The workbook could not be created.</source>
        <translation>No se pudo crear el libro.</translation>
    </message>
    <message>
        <source>The worksheet could not be created.</source>
        <translation>No se pudo crear la hoja.</translation>
    </message>
    <message>
        <source>The file was not written completely (is the disk full?).</source>
        <translation>El archivo no se escribió entero (¿está lleno el disco?).</translation>
    </message>
</context>
<context>
    <name>translation_entries</name>
    <message>
        <source>%1 is not installed. See Adding translations in the manual.</source>
        <extracomment>%1 is a Bible translation&apos;s name; &quot;Adding translations&quot; is a section of the manual.</extracomment>
        <translation>%1 no está instalada. Consulte «Añadir traducciones» en el manual.</translation>
    </message>
    <message>
        <source>Not installed: see Adding translations in the manual</source>
        <translation>No instalada: consulte «Añadir traducciones» en el manual</translation>
    </message>
</context>
</TS>
