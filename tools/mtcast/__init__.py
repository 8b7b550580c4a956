# The cast: cat troopers, ギアノイド and villagers as armatures, their pictures, data rows and the story.
