"""The content generators: each module's generate(facts, out) describes a part
of content/ from the game's facts (talonfell --export-roster). Run them with
scripts/gen_content, never on their own."""
