<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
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
        <source>Don&apos;t Show This Picture Again</source>
        <translation>No volver a mostrar esta imagen</translation>
    </message>
    <message>
        <source>Show Picture File</source>
        <translation>Mostrar el archivo de la imagen</translation>
    </message>
</context>
</TS>
