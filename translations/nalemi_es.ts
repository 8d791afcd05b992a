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
</TS>
